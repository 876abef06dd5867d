// Where time play's clock stands, centred over the board, and where the seconds that cleared lines
// win come to rest: beside the clock, so that the time stays readable while the bonus fades.
#pragma once

// engine
#include "engine/scene/Node.h"

namespace quorvex::time_play_clock {

// The clock's centre: midway between the outer edges of the board's left and right cells, at
// height y (the three nodes in one parent's space).
kiln::Point clockPosition(const kiln::Node& leftCell, const kiln::Node& rightCell, float y);

// Where a bonus label's position lands: its box a small gap right of the clock's box, their feet
// level, so that the larger bonus rises above the row of labels under the clock. Both nodes in
// one parent's space.
kiln::Point bonusLanding(const kiln::Node& clock, const kiln::Node& bonus);

}  // namespace quorvex::time_play_clock
