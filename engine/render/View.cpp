// Show-all scaling and the window-to-design conversion used by input.
#include "engine/render/View.h"

// standard library
#include <algorithm>

namespace kiln {

Size View::safeSize() const {
    // Insets larger than the frame give 0, not a negative size.
    return {std::max(0.f, frame_.width - insets_.left - insets_.right),
            std::max(0.f, frame_.height - insets_.top - insets_.bottom)};
}

float View::scale() const {
    Size design = visibleSize();
    // Also reached with no design resolution set, once the insets use up the frame.
    if (design.width <= 0 || design.height <= 0) return 1;
    const Size room = safeSize();
    // The tighter axis decides: a 540 x 480 design in a 540 x 960 frame without insets gives
    // min(1, 2) = 1.
    return std::min(room.width / design.width, room.height / design.height);
}

Rect View::viewport() const {
    Size design = visibleSize();
    float s = scale();
    float w = design.width * s, h = design.height * s;
    const Size room = safeSize();
    return {insets_.left + (room.width - w) / 2, insets_.top + (room.height - h) / 2, w, h};
}

Point View::toDesign(Point windowPixel) const {
    Rect port = viewport();
    float s = scale();
    // maxY is the viewport's bottom edge, so y flips here; points in the bars land outside the
    // design area.
    return {(windowPixel.x - port.minX()) / s, (port.maxY() - windowPixel.y) / s};
}

}  // namespace kiln
