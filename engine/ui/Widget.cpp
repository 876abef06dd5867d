// Touch claiming shared by every widget, and the picture drawing of the picture widgets.
#include "engine/ui/Widget.h"

// standard library
#include <utility>

// engine
#include "engine/base/RunningEngine.h"
#include "engine/event/InputRouter.h"
#include "engine/render/Canvas.h"
#include "engine/scene/TextureCache.h"

namespace kiln {

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        stopListening();
    } else if (isRunning() && !listener_) {
        listen();
    }
}

bool Widget::hitTest(Point world) const {
    return Rect({}, contentSize()).contains(convertToNodeSpace(world));
}

// Disabling a widget leaves its listener in place and only declines new touches; one already
// claimed is still followed.
bool Widget::acceptsTouchAt(Point world) const {
    return touchEnabled_ && enabled_ && isShownInTree() && hitTest(world);
}

void Widget::onEnter() {
    Node::onEnter();
    // The listener_ check keeps a widget that already listens from registering twice.
    if (touchEnabled_ && !listener_) listen();
}

void Widget::onExit() {
    stopListening();
    Node::onExit();
}

void Widget::listen() {
    // Each hook holds the widget, which its own callbacks may remove from the tree meanwhile.
    TouchListener listener;
    listener.swallowTouches = true;
    listener.onBegan = [this](const Touch& touch) {
        Retained<Widget> keep(this);
        // Remembered because onTouchBegan() may take the widget out of the scene. As claimed_ is
        // still empty then, stopListening() sends no cancel, and claiming the touch afterwards
        // would block later ones.
        ListenerId self = listener_;
        if (claimed_ || !acceptsTouchAt(touch.location) || !onTouchBegan(touch)) return false;
        if (listener_ != self) return false;  // the hook took the widget out of the scene
        claimed_ = touch;
        return true;
    };
    listener.onMoved = [this](const Touch& touch) {
        Retained<Widget> keep(this);
        // Kept current so that a cancel from stopListening() carries the last known location.
        claimed_ = touch;
        onTouchMoved(touch);
    };
    listener.onEnded = [this](const Touch& touch) {
        Retained<Widget> keep(this);
        // Cleared before the hook: if the hook removes the widget, stopListening() finds no
        // claimed touch and sends no cancel after the end.
        claimed_.reset();
        onTouchEnded(touch);
    };
    listener.onCancelled = [this](const Touch& touch) {
        Retained<Widget> keep(this);
        claimed_.reset();
        onTouchCancelled(touch);
    };
    listener_ = runningEngine().input.addTouchListener(this, std::move(listener));
}

void Widget::stopListening() {
    if (!listener_) return;
    runningEngine().input.removeListener(listener_);
    listener_ = 0;
    // Both listener_ and claimed_ are empty by the time the hook runs, so a hook that stops
    // listening again returns at once and the touch is cancelled once.
    if (claimed_) onTouchCancelled(*std::exchange(claimed_, std::nullopt));
}

Texture* Widget::pictureNamed(std::string_view name) {
    return name.empty() ? nullptr : runningEngine().textures.require(name);
}

void Widget::takeSizeOf(const Texture* picture) {
    if (picture)
        setContentSize(
            {static_cast<float>(picture->width()), static_cast<float>(picture->height())});
}

void Widget::drawPicture(Canvas& canvas, const Texture* picture, const Affine& world,
                         Rgba tint) const {
    if (!picture || tint.a == 0) return;
    // The whole picture is the source, whatever the widget's size: a 64x32 picture on a 128x32
    // widget is drawn twice as wide.
    Rect source(0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height()));
    canvas.drawTexture(*picture, source, Quad::of(world, contentSize()), tint);
}

}  // namespace kiln
