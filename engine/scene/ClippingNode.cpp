// Wraps the visit of a clipping node's children in a clip of its content rectangle.
#include "engine/scene/ClippingNode.h"

// engine
#include "engine/render/Canvas.h"

namespace kiln {

namespace {
Rect contentRectIn(const Affine& world, Size size) {
    return world.applyToRect({0, 0, size.width, size.height});
}
}  // namespace

ClippingNode* ClippingNode::create(Size size) {
    ClippingNode* node = create();
    node->setContentSize(size);
    return node;
}

Rect ClippingNode::clipRectInWorld() const {
    return contentRectIn(nodeToWorldTransform(), contentSize());
}

void ClippingNode::visitChildren(Canvas& canvas, const Affine& world, std::uint8_t opacity,
                                 Rgb color, bool afterSelf) {
    if (!clipping_) {
        Node::visitChildren(canvas, world, opacity, color, afterSelf);
        return;
    }
    canvas.pushClip(contentRectIn(world, contentSize()));
    Node::visitChildren(canvas, world, opacity, color, afterSelf);
    canvas.popClip();
}

}  // namespace kiln
