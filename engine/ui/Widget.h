// Widget base: a node that can take touches on its content rectangle when enabled and shown.
#pragma once

// standard library
#include <optional>
#include <string>
#include <string_view>

// engine
#include "engine/event/InputRouter.h"
#include "engine/scene/Node.h"

namespace kiln {

class Canvas;
class Texture;

// A widget claims a touch that begins on its content rectangle while it is touch enabled, enabled
// and shown (it and every ancestor visible), and swallows it; it follows one touch at a time.
// Subclasses react through the onTouch* hooks. Its listener exists only while the widget is in
// the running scene, so removing and re-adding a widget keeps it working; leaving the scene or
// turning touch off in the middle of a touch cancels that touch.
class Widget : public Node {
  public:
    static Widget* create() { return make<Widget>(); }
    Widget();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // True when a point in world space (design units) lies on the content rectangle.
    bool hitTest(Point world) const;
    // The layout file the widget was built from, for fault messages; empty for widgets made in
    // code.
    void setLayoutFile(std::string_view fileName) { layoutFile_ = fileName; }
    const std::string& layoutFile() const { return layoutFile_; }

    void onEnter() override;
    void onExit() override;

  protected:
    // Whether a touch beginning at this world point would be claimed now.
    bool acceptsTouchAt(Point world) const;

    // Called for a touch the widget claims; returning false declines it after all.
    virtual bool onTouchBegan(const Touch&) { return true; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch&) {}

    // The picture of a resource name, or null for ""; a missing picture stops the program.
    static Texture* pictureNamed(std::string_view name);
    // Makes the content size the picture's size (nothing without a picture).
    void takeSizeOf(const Texture* picture);
    // Draws a picture stretched over the content rectangle.
    void drawPicture(Canvas& canvas, const Texture* picture, const Affine& world, Rgba tint) const;

  private:
    void listen();
    void stopListening();

    bool touchEnabled_ = false;
    bool enabled_ = true;
    ListenerId listener_ = 0;       // 0: not listening
    std::optional<Touch> claimed_;  // the touch being followed, as last heard
    std::string layoutFile_;
};

}  // namespace kiln
