// The desktop frame loop: frames at the stage's interval while anything moves, sleep otherwise.
#pragma once

// standard library
#include <functional>

namespace kiln {

class Engine;
class SdlInput;
class Window;

class FrameLoop {
  public:
    FrameLoop(Engine& engine, Window& window, SdlInput& input)
        : engine_(engine), window_(window), input_(input) {}

    enum class End { CloseRequested, StageEnded };
    // Runs frames until the user closes the window or the stage ends. Frames come at the stage's
    // frame interval (vsync, else a sleep: never a busy loop). When the last two frames had no
    // running timers or actions, no input came and the host hook (called before every frame;
    // true while it has work) is idle, the loop sleeps until an event arrives, redrawing only
    // now and then. While the window is minimised no frames run at all.
    End run(const std::function<bool()>& hostHook = {});

  private:
    bool engineIsBusy() const;

    Engine& engine_;
    Window& window_;
    SdlInput& input_;
};

}  // namespace kiln
