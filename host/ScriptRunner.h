// Runs a parsed script against the game: touches, keys, host calls, time, screenshots, dumps.
#pragma once

// standard library
#include <functional>
#include <string>
#include <vector>

// game
#include "host/Script.h"

namespace quorvex::desktop {

class ScriptRunner {
  public:
    struct Hooks {
        std::function<void()> stepFrame;                          // one frame of 1/60 s
        std::function<bool(const std::string& path)> screenshot;  // false when it failed
        std::function<std::string()> dump;
    };
    enum class Outcome { Finished, Quit, EngineEnded, Failed };

    explicit ScriptRunner(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Failed: error names the line (a file that can't be written, a missing screen).
    Outcome run(const std::vector<ScriptCommand>& commands, std::string& error);

  private:
    bool frames(int count);  // false once the game has ended
    bool execute(const ScriptCommand& c, std::string& error);

    Hooks hooks_;
    bool ended_ = false;
};

}  // namespace quorvex::desktop
