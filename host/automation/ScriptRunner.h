// Runs a parsed script against the game: touches, keys, host calls, time, screenshots, dumps.
#pragma once

// standard library
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// engine
#include "engine/base/Geometry.h"
#include "engine/event/InputRouter.h"

// game
#include "host/automation/Script.h"

namespace quorvex::desktop {

// Where the place command's finger goes down and lets go (design units) for the piece in a tray
// slot and a cell; nullopt, with the problem, when there is no board or no piece in that slot.
struct PlacePath {
    kiln::Point from, to;
};
std::optional<PlacePath> placePath(int slot, int column, int row, std::string& problem);

class ScriptRunner {
  public:
    struct Hooks {
        std::function<void()> stepFrame;                          // one frame of 1/60 s
        std::function<bool(const std::string& path)> screenshot;  // false when it failed
        std::function<std::string()> dump;
    };
    // Failed: the run could not do what was asked (a file that can't be written). ScriptError:
    // the script asked for what the game does not have (no such widget, no piece in that slot).
    enum class Outcome { Finished, Quit, EngineEnded, Failed, ScriptError };

    explicit ScriptRunner(Hooks hooks) : hooks_(std::move(hooks)) {}

    // On Failed and ScriptError, error names the line.
    Outcome run(const std::vector<ScriptCommand>& commands, std::string& error);

  private:
    friend std::span<const ScriptVerb> scriptVerbs();

    bool frames(int count);  // false once the game has ended
    void stop(Outcome outcome, std::string message = {});
    void touchPhase(void (kiln::InputRouter::*phase)(int, kiln::Point), kiln::Point at);
    void tapAt(kiln::Point at);

    // one handler per command, named after it
    void wait(const ScriptCommand& c);
    void down(const ScriptCommand& c);
    void move(const ScriptCommand& c);
    void up(const ScriptCommand& c);
    void cancel(const ScriptCommand& c);
    void tap(const ScriptCommand& c);
    void drag(const ScriptCommand& c);
    void place(const ScriptCommand& c);
    void press(const ScriptCommand& c);
    void key(const ScriptCommand& c);
    void type(const ScriptCommand& c);
    void orientation(const ScriptCommand& c);
    void signin(const ScriptCommand& c);
    void reward(const ScriptCommand& c);
    void version(const ScriptCommand& c);
    void deviceLanguage(const ScriptCommand& c);
    void background(const ScriptCommand& c);
    void foreground(const ScriptCommand& c);
    void screenshot(const ScriptCommand& c);
    void dump(const ScriptCommand& c);
    void quit(const ScriptCommand& c);

    Hooks hooks_;
    bool ended_ = false;
    std::optional<Outcome> stopped_;  // set by a command that ends the run early
    std::string error_;
};

}  // namespace quorvex::desktop
