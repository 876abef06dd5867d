// Frame pacing shared by the desktop and browser frame loops.
#include "engine/app/FramePacing.h"

// standard library
#include <algorithm>

// engine
#include "engine/app/Engine.h"

namespace kiln {

std::optional<double> restBeforeNextFrame(Engine& engine, bool changed) {
    if (changed) return std::nullopt;
    if (!engine.stage().isLoopRunning()) return kLongestRest;
    if (engine.actions().size() > 0) return std::nullopt;
    const std::optional<double> timer = engine.timers().nextDue();
    if (!timer) return kLongestRest;
    // A timer due within a frame fires in the next frame, as it would in a running loop.
    if (*timer < engine.stage().frameInterval()) return std::nullopt;
    return std::min(*timer, kLongestRest);
}

bool restIsTimed(Engine& engine) {
    return engine.stage().isLoopRunning() && engine.timers().nextDue().has_value();
}

}  // namespace kiln
