// Frame pacing with SDL's clock and event wait.
#include "engine/app/sdl/FrameLoop.h"

// standard library
#include <algorithm>

// libraries
#include <SDL.h>

// engine
#include "engine/app/Engine.h"
#include "engine/event/sdl/SdlInput.h"
#include "engine/render/sdl/Window.h"

namespace kiln {

namespace {

// How long an idle loop sleeps at most before drawing again, in case something changed without
// an event (a host callback, say).
constexpr double kIdleWakeUp = 0.5;
// The longest step given to the engine at once: after a stall (a dragged window, a debugger),
// time jumps by no more than this.
constexpr double kLongestStep = 0.25;

double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

bool FrameLoop::engineIsBusy() const {
    return engine_.stage().isLoopRunning() &&
           (engine_.actions().size() > 0 || engine_.timers().size() > 0);
}

FrameLoop::End FrameLoop::run(const std::function<bool()>& hostHook) {
    Uint64 lastFrame = SDL_GetPerformanceCounter();
    bool busyBefore = true;  // the first frames always draw
    bool hostWorked = false;
    while (!engine_.stage().hasEnded()) {
        bool busy = engineIsBusy();
        bool changed = input_.takeChanged() || hostWorked;
        bool wait = input_.inBackground() || (!busy && !busyBefore && !changed);
        busyBefore = busy;
        if (!input_.pump(wait ? kIdleWakeUp : 0)) return End::CloseRequested;
        if (input_.inBackground()) continue;  // no frames while minimised
        hostWorked = hostHook && hostHook();
        Uint64 frameStart = SDL_GetPerformanceCounter();
        // Time spent waiting for events is no game time: an animation that a tap starts after a
        // wait begins with an ordinary frame, not with the length of the wait.
        double dt = wait ? engine_.stage().frameInterval()
                         : std::min(secondsSince(lastFrame), kLongestStep);
        lastFrame = frameStart;
        window_.drawFrame(dt);
        double rest = engine_.stage().frameInterval() - secondsSince(frameStart);
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    return End::StageEnded;
}

}  // namespace kiln
