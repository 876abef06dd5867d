// Fitting a layer laid out for the portrait screen into the view as it is now.
#pragma once

// engine
#include "engine/scene/Node.h"

namespace quorvex {

// A layer of SCREEN_WIDTH x SCREEN_HEIGHT units shows whole in a view it does not fit (landscape):
// scaled down uniformly and centred. In portrait it stays at scale 1 at the origin.
void fitPortraitToView(kiln::Node& layer);

}  // namespace quorvex
