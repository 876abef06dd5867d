// Frame pacing with SDL's clock and event wait.
#include "engine/app/sdl/FrameLoop.h"

// standard library
#include <algorithm>
#include <cmath>

// libraries
#include <SDL.h>

// engine
#include "engine/app/Engine.h"
#include "engine/app/FramePacing.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"

namespace kiln {

namespace {

double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

FrameLoop::End FrameLoop::run(const std::function<bool()>& hostHook) {
    Uint64 lastFrame = SDL_GetPerformanceCounter();
    bool firstFrame = true;
    double idleSleep = kLongestRest;
    while (!engine_.stage().hasEnded()) {
        if (input_.inBackground()) {  // no frames while minimised
            if (!input_.pump(kLongestRest)) return End::CloseRequested;
            continue;
        }
        const bool hostWorked = hostHook && hostHook();
        const bool changed = input_.takeChanged() || hostWorked || firstFrame;
        firstFrame = false;
        if (changed) idleSleep = kLongestRest;
        const double interval = engine_.stage().frameInterval();
        double dt = std::min(secondsSince(lastFrame), kLongestStep);
        if (const std::optional<double> rest = restBeforeNextFrame(engine_, changed)) {
            const bool timed = restIsTimed(engine_);
            if (!timed) {
                // Nothing depends on time: wait for an event, drawing nothing meanwhile.
                if (!SDL_WaitEventTimeout(nullptr, static_cast<int>(idleSleep * 1000))) {
                    idleSleep = std::min(2 * idleSleep, kLongestIdleRest);
                    continue;
                }
                idleSleep = kLongestRest;
            } else {
                // Sleep until the timer is due, woken early by any event. The time slept goes to
                // the timers on their own, so that an animation a tap starts now begins with an
                // ordinary frame.
                const double wait = *rest - secondsSince(lastFrame);
                if (wait > 0)
                    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
                const double slept = std::min(secondsSince(lastFrame), *rest + kLongestStep);
                if (slept > interval) engine_.frame(slept - interval);
            }
            dt = interval;
        }
        if (!input_.pump()) return End::CloseRequested;
        if (input_.inBackground()) continue;
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        lastFrame = frameStart;
        window_.drawFrame(dt);
        const double left = interval - secondsSince(frameStart);
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
    }
    return End::StageEnded;
}

}  // namespace kiln
