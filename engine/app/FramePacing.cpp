// Frame pacing shared by the desktop and browser frame loops.
#include "engine/app/FramePacing.h"

// standard library
#include <algorithm>

// engine
#include "engine/app/Engine.h"

namespace kiln {

namespace {

// Seconds until something waits on the game's clock: a running stage's timer, or the release of a
// quiet sound device; nullopt when nothing does.
std::optional<double> nextDue(Engine& engine) {
    std::optional<double> due = engine.sound().dueIn();
    if (!engine.stage().isLoopRunning()) return due;
    if (const std::optional<double> timer = engine.timers().nextDue())
        due = due ? std::min(*due, *timer) : *timer;
    return due;
}

}  // namespace

std::optional<double> restBeforeNextFrame(Engine& engine, bool changed) {
    if (changed) return std::nullopt;
    if (engine.stage().isLoopRunning() && engine.actions().size() > 0) return std::nullopt;
    const std::optional<double> due = nextDue(engine);
    if (!due) return kLongestRest;
    // Due within a frame: it comes in the next frame, as it would in a running loop.
    if (*due < engine.stage().frameInterval()) return std::nullopt;
    return std::min(*due, kLongestRest);
}

bool restIsTimed(Engine& engine) {
    return nextDue(engine).has_value();
}

}  // namespace kiln
