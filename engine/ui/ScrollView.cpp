// Content offset changes, timed scrolls and dragging of the scroll view.
#include "engine/ui/ScrollView.h"

// standard library
#include <algorithm>

namespace kiln {

// Moves the view's container evenly from where it is to a target offset.
class ScrollView::ScrollAction final : public TimedAction {
  public:
    ScrollAction(double duration, Point to) : TimedAction(duration), to_(to) {}

  private:
    void begin(Node& node) override { from_ = static_cast<ScrollView&>(node).contentOffset(); }
    void apply(Node& node, double t) override {
        float progress = static_cast<float>(t);
        static_cast<ScrollView&>(node).moveContainer(from_ + (to_ - from_) * progress);
    }

    Point from_, to_;
};

ScrollView* ScrollView::create(Size viewSize) {
    ScrollView* view = make<ScrollView>();
    view->setViewSize(viewSize);
    view->container()->setContentSize(viewSize);
    return view;
}

ScrollView::ScrollView() {
    setAnchorPoint({0, 0});
    clipper_ = ClippingNode::create();
    addChild(clipper_);
    setContainer(Node::create());
    setTouchEnabled(true);
}

void ScrollView::setContentSize(Size size) {
    Widget::setContentSize(size);
    clipper_->setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    stopScrolling();
    if (container_) clipper_->removeChild(container_);
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(true);
    clipper_->addChild(container_);
    contentOffsetChanged();
}

void ScrollView::setContentOffset(Point offset) {
    stopScrolling();
    moveContainer(offset);
}

void ScrollView::setContentOffset(Point offset, double duration) {
    if (duration <= 0) {
        setContentOffset(offset);
        return;
    }
    stopScrolling();
    scroll_ = new ScrollAction(duration, offset);
    scroll_->release();  // scroll_ holds the one reference; running it adds another
    runAction(scroll_.get());
}

void ScrollView::stopScrolling() {
    if (scroll_ && !scroll_->isDone()) stopAction(scroll_.get());
    scroll_.reset();
}

void ScrollView::moveContainer(Point offset) {
    container_->setPosition(offset);
    contentOffsetChanged();
}

Point ScrollView::minContentOffset() const {
    Size view = viewSize();
    float width = container_->contentSize().width * container_->scaleX();
    float height = container_->contentSize().height * container_->scaleY();
    return {std::min(view.width - width, 0.f), view.height - height};
}

Point ScrollView::maxContentOffset() const {
    return {0, std::max(minContentOffset().y, 0.f)};
}

Point ScrollView::clampToBounds(Point offset) const {
    Point low = minContentOffset(), high = maxContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    stopScrolling();
    dragging_ = false;
    touchStart_ = touch.location;
    offsetAtStart_ = contentOffset();
    return true;
}

// Both ends in the view's space as it lies now: a view that its parents move along with the finger
// (a table on a pager) still measures how far the finger went.
Point ScrollView::touchTravel(const Touch& touch) const {
    return convertToNodeSpace(touch.location) - convertToNodeSpace(touchStart_);
}

void ScrollView::onTouchMoved(const Touch& touch) {
    Point moved = touchTravel(touch);
    if (direction_ == Direction::Horizontal) moved.y = 0;
    if (direction_ == Direction::Vertical) moved.x = 0;
    if (!dragging_ && moved.length() <= kTapSlop) return;
    dragging_ = true;
    moveContainer(clampToBounds(offsetAtStart_ + moved));
}

}  // namespace kiln
