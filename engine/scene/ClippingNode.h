// A node that shows its children only inside its own content rectangle (scroll and table views).
#pragma once

// engine
#include "engine/scene/Node.h"

namespace kiln {

// Children are cut to the node's content rectangle, taken in world space; under a rotated parent
// the clip is the rectangle's axis-aligned bounds. Clips nest: a clipping node inside another one
// shows only what lies inside both.
class ClippingNode : public Node {
  public:
    static ClippingNode* create() { return make<ClippingNode>(); }
    static ClippingNode* create(Size size);

    // On by default; off draws the children as a plain node would (a scroll view's switch).
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    // The clip rectangle in world (design) units for the node's current place in the tree.
    Rect clipRectInWorld() const;

  protected:
    void visitChildren(Canvas& canvas, const Affine& world, std::uint8_t opacity, Rgb color,
                       bool afterSelf) override;

  private:
    bool clipping_ = true;
};

}  // namespace kiln
