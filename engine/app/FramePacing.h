// When the next frame is due: the one decision every frame loop makes, whatever drives it.
#pragma once

// standard library
#include <optional>

namespace kiln {

class Engine;

// The longest single rest: a wake-up that finds nothing to do draws nothing, so this only bounds
// how late something that sends no event could be noticed.
inline constexpr double kLongestRest = 1.0;
// While nothing at all happens, each wake-up that finds nothing doubles the next rest, up to this:
// a game left alone costs next to nothing, and an answer due t seconds after the last activity
// is still noticed within about 2t.
inline constexpr double kLongestIdleRest = 8.0;
// The longest step given to the engine at once: after a stall (a dragged window, a debugger, a
// hidden tab), time jumps by no more than this beyond what was planned.
inline constexpr double kLongestStep = 0.25;

// Seconds a loop may rest before the next frame, or nullopt for a frame now. changed: input came
// or the host did work since the last frame. While actions run or a timer is due within a frame,
// frames come one after another; otherwise the loop rests until the next timer (or the release
// of a quiet sound device), at most kLongestRest.
std::optional<double> restBeforeNextFrame(Engine& engine, bool changed);

// Whether anything waits on the clock while the loop rests (a running stage's timer, a sound
// device to let go): if not, a rest may last until the next event, and its time matters to
// nothing.
bool restIsTimed(Engine& engine);

}  // namespace kiln
