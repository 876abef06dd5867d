// The desktop frame loop: smooth frames while anything animates, sleep until the next timer or
// event otherwise.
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
    // Runs frames until the user closes the window or the stage ends. While actions run, a
    // per-frame timer is scheduled, input came or the host hook did work, frames come at the
    // stage's frame interval (vsync, else a sleep: never a busy loop). Otherwise the loop sleeps
    // until the next timer is due or an event arrives, and draws nothing meanwhile; timers still
    // get the time slept. The host hook is called before each decision; it returns true when it
    // did work. With nothing due the hook is still called once a second after anything happened,
    // then less and less often, at least every 8 s. While the window is minimised no frames run.
    End run(const std::function<bool()>& hostHook = {});

  private:
    Engine& engine_;
    Window& window_;
    SdlInput& input_;
};

}  // namespace kiln
