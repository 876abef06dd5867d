// The dump's sections on the board's feedback: the rewards of clearing moves and the hint of the
// first game, with the stored flag that says the first game is over.
#pragma once

// libraries
#include <jansson.h>

namespace quorvex::desktop {

// [{"points", "praise" (null for one line), "x", "y", "opacity", "scale"}], oldest first.
json_t* rewardsSection();

// {"text", "slot", "cells", "finger": [x, y], "opacity"} while the hint shows, else null.
json_t* firstGameHintSection();

// Whether the store holds the flag that a piece was placed on this data folder.
json_t* firstGameSeenSection();

}  // namespace quorvex::desktop
