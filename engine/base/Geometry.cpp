// Rectangle union and affine transform composition, inversion and bounds.
#include "engine/base/Geometry.h"

// standard library
#include <algorithm>

namespace kiln {

// An empty rectangle still counts as a point: uniting (0, 0, 0, 0) with (10, 10, 5, 5) gives (0,
// 0, 15, 15).
Rect Rect::unitedWith(const Rect& o) const {
    float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rotation or mirroring can make any corner the outermost one, so all four are mapped before
// taking the extremes.
Rect Affine::applyToRect(const Rect& r) const {
    const Point corners[] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                             apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Order matters. Moving by 10 and then scaling by 2 gives tx = 2 * 10 = 20; the other way round tx
// stays 10.
Affine Affine::then(const Affine& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

Affine Affine::inverted() const {
    float det = a * d - b * c;
    if (det == 0)
        return identity();  // a collapsed node maps nothing back; identity keeps callers safe
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse undoes the move after the scaling: for a = d = 2 and tx = 10, ia is 0.5 and the
    // new tx is -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace kiln
