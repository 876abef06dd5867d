// A view onto a larger container that the finger drags around, clipped to the view.
#pragma once

// engine
#include "engine/action/Action.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Widget.h"

namespace kiln {

// The view's content size is its view size. Its container sits inside a clipping node of that
// size; the content offset is the container's position in the view (origin bottom left), so
// (0, 0) shows the container's bottom-left corner. A drag that moves more than kTapSlop moves the
// container with the finger along the scroll direction, held within bounds: the container's far
// edges never come inside the view; a container smaller than the view stays at its top left.
// Offsets set in code are taken as given. Touch is enabled from the start, anchor (0, 0).
class ScrollView : public Widget {
  public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr float kTapSlop = 8;  // design units a touch may move and still be a tap

    // A view with an empty container of the view's size.
    static ScrollView* create(Size viewSize);
    ScrollView();  // an empty container of size zero

    void setViewSize(Size size) { setContentSize(size); }
    Size viewSize() const { return contentSize(); }
    void setContentSize(Size size) override;

    // Replaces the container (not null); its anchor is ignored and its position becomes the
    // content offset.
    void setContainer(Node* container);
    Node* container() const { return container_; }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction direction() const { return direction_; }
    void setClippingEnabled(bool enabled) { clipper_->setClippingEnabled(enabled); }
    bool isClippingEnabled() const { return clipper_->isClippingEnabled(); }

    // Moves the container at once, stopping a scroll under way.
    void setContentOffset(Point offset);
    // Moves the container there evenly over the duration (an action on the view); 0 is at once.
    void setContentOffset(Point offset, double duration);
    Point contentOffset() const { return container_->position(); }
    // The offsets a drag can reach.
    Point minContentOffset() const;
    Point maxContentOffset() const;

  protected:
    // Called after every change of the content offset.
    virtual void contentOffsetChanged() {}
    // How far the claimed touch has moved since it began, in the view's space, in any direction.
    Point touchTravel(const Touch& touch) const;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;

  private:
    class ScrollAction;
    void moveContainer(Point offset);  // sets the position and notifies
    void stopScrolling();
    Point clampToBounds(Point offset) const;

    ClippingNode* clipper_ = nullptr;  // child holding the container
    Node* container_ = nullptr;        // child of the clipper
    Direction direction_ = Direction::Both;
    Retained<Action> scroll_;  // the last timed scroll, stopped by any other move

    bool dragging_ = false;  // the touch moved past the tap slop
    Point touchStart_;       // where the finger went down, in the scene's space
    Point offsetAtStart_;
};

}  // namespace kiln
