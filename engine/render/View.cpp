// Show-all scaling and the window-to-design conversion used by input.
#include "engine/render/View.h"

// standard library
#include <algorithm>

namespace kiln {

float View::scale() const {
    Size design = visibleSize();
    if (design.width <= 0 || design.height <= 0) return 1;
    // The smaller ratio fits both sides: a 1080 x 1080 design in a 540 x 960 frame gives min(0.5,
    // 0.89) = 0.5.
    return std::min(frame_.width / design.width, frame_.height / design.height);
}

Rect View::viewport() const {
    Size design = visibleSize();
    float s = scale();
    float w = design.width * s, h = design.height * s;
    return {(frame_.width - w) / 2, (frame_.height - h) / 2, w, h};
}

Point View::toDesign(Point windowPixel) const {
    Rect port = viewport();
    float s = scale();
    // Measured up from the viewport's bottom edge: with that edge at 750 and a scale of 0.5, pixel
    // y 210 gives 540 / 0.5 = 1080.
    return {(windowPixel.x - port.minX()) / s, (port.maxY() - windowPixel.y) / s};
}

}  // namespace kiln
