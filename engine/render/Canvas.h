// The drawing interface that nodes draw through; backends draw into a window or an offscreen
// picture.
#pragma once

// engine
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace kiln {

class Texture;

// Four corners of a quad in design units: bottom left, bottom right, top right, top left.
struct Quad {
    Point corners[4];

    static Quad of(const Affine& world, const Size& size) {
        return {{world.apply({0, 0}), world.apply({size.width, 0}),
                 world.apply({size.width, size.height}), world.apply({0, size.height})}};
    }
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void clear(Rgba color) = 0;
    virtual void fill(const Quad& quad, Rgba color) = 0;
    // source: the part of the texture in pixels, y down from the top of the picture
    virtual void drawTexture(const Texture& texture, const Rect& source, const Quad& quad,
                             Rgba tint) = 0;
    // Clips to a rectangle in world (design) units until the matching popClip; nests by
    // intersection.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace kiln
