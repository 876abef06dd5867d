// Frame pacing with the browser's animation callback, timeouts and SDL's event watch.
#include "engine/app/sdl/BrowserFrameLoop.h"

// standard library
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// libraries
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

// engine
#include "engine/app/Engine.h"
#include "engine/app/FramePacing.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"

namespace kiln {

namespace {

double nowSeconds() {
    return emscripten_get_now() / 1000;
}

}  // namespace

BrowserFrameLoop::BrowserFrameLoop(Engine& engine, Window& window, SdlInput& input,
                                   std::function<bool()> hostHook)
    : engine_(engine), window_(window), input_(input), hostHook_(std::move(hostHook)) {
    SDL_AddEventWatch(&BrowserFrameLoop::onEvent, this);
}

BrowserFrameLoop::~BrowserFrameLoop() {
    SDL_DelEventWatch(&BrowserFrameLoop::onEvent, this);
    cancelTimeout();
}

void BrowserFrameLoop::start() {
    lastFrame_ = nowSeconds();
    wake();
}

bool BrowserFrameLoop::finishIfEnded() {
    if (!engine_.stage().hasEnded()) return false;
    if (ended_) std::exchange(ended_, {})();
    return true;
}

void BrowserFrameLoop::wake() {
    if (frameAsked_ || finishIfEnded()) return;
    frameAsked_ = true;
    emscripten_request_animation_frame(
        [](double nowMs, void* self) -> EM_BOOL {
            static_cast<BrowserFrameLoop*>(self)->frame(nowMs / 1000);
            return EM_FALSE;
        },
        this);
}

int BrowserFrameLoop::onEvent(void* self, SDL_Event* event) {
    auto* loop = static_cast<BrowserFrameLoop*>(self);
    if (event->type == SDL_POLLSENTINEL) return 0;  // the loop's own pumping, not news
    // A hidden or closing tab is a phone's application going to the background, a shown one its
    // return. Handled at once: a hidden page may get no further frame to pump events in.
    const bool window = event->type == SDL_WINDOWEVENT;
    const bool leaving = event->type == SDL_APP_TERMINATING ||
                         (window && event->window.event == SDL_WINDOWEVENT_HIDDEN);
    if (leaving || (window && event->window.event == SDL_WINDOWEVENT_SHOWN)) {
        SDL_Event lifecycle{};
        lifecycle.type = leaving ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
        loop->input_.handle(lifecycle);
        if (leaving && loop->leaving_) loop->leaving_();
    }
    loop->wake();
    return 0;
}

void BrowserFrameLoop::cancelTimeout() {
    if (timeout_) emscripten_clear_timeout(timeout_);
    timeout_ = 0;
}

void BrowserFrameLoop::frame(double now) {
    frameAsked_ = false;
    cancelTimeout();
    input_.pump();  // a page cannot be asked to close: its tab just goes
    if (finishIfEnded()) return;
    if (input_.inBackground()) return;  // the foreground event asks for the next frame
    const bool hostWorked = hostHook_ && hostHook_();
    const bool changed = input_.takeChanged() || hostWorked || std::exchange(firstFrame_, false);
    const double interval = engine_.stage().frameInterval();
    double dt = std::min(now - lastFrame_, kLongestStep);
    if (resting_) {
        const bool timed = std::isfinite(*resting_);
        // Something that waits on the game's clock began during an untimed rest without news
        // (an effect a page script played): the rest ends, so that a timed one follows.
        const bool nowTimed = !timed && restIsTimed(engine_);
        if (!changed && !(timed && restOver_) && !nowTimed) {
            // A look in during a rest that nothing ended (the host hook had no work): rest on,
            // an untimed rest looking in less and less often.
            if (!timed) idleLookIn_ = std::min(2 * idleLookIn_, kLongestIdleRest);
            scheduleLookIn(timed ? *resting_ - (now - lastFrame_) : idleLookIn_);
            return;
        }
        // The rest ends: its time goes to the timers on their own, so that an animation a tap
        // starts now begins with an ordinary frame.
        if (timed) {
            const double rested = std::min(now - lastFrame_, *resting_ + kLongestStep);
            if (rested > interval) engine_.frame(rested - interval);
        }
        resting_.reset();
        dt = interval;
    } else if (const std::optional<double> rest = restBeforeNextFrame(engine_, changed)) {
        lastFrame_ = now;
        resting_ = restIsTimed(engine_) ? *rest : std::numeric_limits<double>::infinity();
        restOver_ = false;
        idleLookIn_ = kLongestRest;
        scheduleLookIn(std::isfinite(*resting_) ? *rest : idleLookIn_);
        return;
    }
    lastFrame_ = now;
    window_.drawFrame(dt);
    wake();  // the next animation frame decides whether anything still moves
}

void BrowserFrameLoop::scheduleLookIn(double seconds) {
    // A timed rest ends when its timeout fires; an untimed one still looks in now and then, as
    // the desktop loop wakes, for host work that sends no event (answers owed to the game).
    timeout_ = emscripten_set_timeout(
        [](void* self) {
            auto* loop = static_cast<BrowserFrameLoop*>(self);
            loop->timeout_ = 0;
            if (loop->resting_ && std::isfinite(*loop->resting_)) loop->restOver_ = true;
            loop->wake();
        },
        std::max(seconds, 0.0) * 1000, this);
}

}  // namespace kiln
