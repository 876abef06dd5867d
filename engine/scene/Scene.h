// Scene roots and full-screen colour layers.
#pragma once

// engine
#include "engine/scene/Node.h"

namespace kiln {

// The root of a tree that the stage runs. Its size is the visible design size.
class Scene : public Node {
  public:
    static Scene* create() { return createInitialized(new Scene); }
    bool init() override;
};

// A rectangle of one colour, the size of the visible design area unless resized.
class ColorLayer : public Node {
  public:
    static ColorLayer* create(Rgba color = {0, 0, 0, 0}) {
        return createInitialized(new ColorLayer(color));
    }
    static ColorLayer* create(Rgba color, Size size);
    explicit ColorLayer(Rgba color);
    bool init() override;

  protected:
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;
};

}  // namespace kiln
