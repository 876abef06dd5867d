// The scene-graph node: transform, appearance, children, and the hooks for actions, timers and
// input.
#pragma once

// standard library
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"

namespace kiln {

class Action;
class Canvas;

inline constexpr unsigned kRepeatForever = UINT_MAX;
inline constexpr int kNoTag = -1;

class Node : public RefCounted {
  public:
    static Node* create() { return make<Node>(); }
    Node();
    ~Node() override;

    // --- tree -------------------------------------------------------------------------------
    void addChild(Node* child) { addChild(child, child->localZOrder_); }
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder, std::string_view name);
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const;  // drawing order: z-order, then order of arrival
    std::size_t childCount() const { return children_.size(); }
    Node* childByTag(int tag) const;
    Node* childByName(std::string_view name) const;
    // Removing with cleanup stops the subtree's actions, timers and input listeners.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void cleanup();

    // --- transform --------------------------------------------------------------------------
    void setPosition(Point p) { position_ = p; }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Point position() const { return position_; }
    void setAnchorPoint(Point anchor) { anchor_ = anchor; }
    Point anchorPoint() const { return anchor_; }
    // When set, the position places the node's origin rather than its anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scale() const { return scaleX_; }  // meaningful when x and y agree
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
    float rotation() const { return rotation_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(Point world) const { return worldToNodeTransform().apply(world); }
    Point convertToWorldSpace(Point local) const { return nodeToWorldTransform().apply(local); }
    Rect boundingBox() const;  // in the parent's space

    // --- appearance -------------------------------------------------------------------------
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible, and so are all its ancestors: drawn when its tree is.
    bool isShownInTree() const;
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t opacity() const { return opacity_; }
    virtual void setColor(Rgb color) { color_ = color; }
    Rgb color() const { return color_; }
    // With cascading on, this node's opacity or colour also tints its children.
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    void setCascadeColor(bool on) { cascadeColor_ = on; }
    bool cascadesOpacity() const { return cascadeOpacity_; }
    bool cascadesColor() const { return cascadeColor_; }
    std::uint8_t displayedOpacity() const;
    Rgb displayedColor() const;

    // --- identity ---------------------------------------------------------------------------
    void setLocalZOrder(int z);
    int localZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string_view name) { name_ = name; }
    const std::string& name() const { return name_; }

    // --- life in the running scene ----------------------------------------------------------
    virtual void onEnter();  // the subtree joined the running scene; overriders call the base
    virtual void onExit();   // the subtree left it; overriders call the base
    bool isRunning() const { return running_; }

    // --- actions and timers (run only while the node is in the running scene) ---------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    std::size_t runningActionCount() const;
    using TimerCallback = std::function<void(float)>;
    // Calls back every interval seconds (0: every frame), repeat + 1 times in all (or forever),
    // the first time after delay. Scheduling a key again updates its one timer.
    void schedule(std::string_view key, TimerCallback callback, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::string_view key, TimerCallback callback, float delay) {
        schedule(key, std::move(callback), 0, 0, delay);
    }
    void unschedule(std::string_view key);
    void unscheduleAll();
    bool isScheduled(std::string_view key) const;
    std::optional<double> timeToNextCall(std::string_view key) const;  // nullopt: not scheduled

    // --- drawing ----------------------------------------------------------------------------
    void visit(Canvas& canvas, const Affine& parentWorld, std::uint8_t parentOpacity,
               Rgb parentColor);
    // Calls fn(node) for every node of the subtree in drawing order, hidden ones included.
    void forEachInDrawOrder(const std::function<void(Node*)>& fn);

    // Second construction step of create(); false makes create() give nullptr.
    virtual bool init() { return true; }

  protected:
    // Draws this node alone; world maps content space into design units.
    virtual void draw(Canvas& canvas, const Affine& world, Rgba tint);
    // Subclasses that clip their children wrap visiting them.
    virtual void visitChildren(Canvas& canvas, const Affine& world, std::uint8_t opacity, Rgb color,
                               bool afterSelf);

    template <class T>
    static T* createInitialized(T* object) {
        if (!object->init()) {
            delete object;
            return nullptr;
        }
        object->autorelease();
        return object;
    }

  private:
    void insertChild(Node* child, int zOrder);
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanupChild);

    friend class ActionRunner;
    friend class Timers;
    friend class InputRouter;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // each holds one reference
    mutable bool childrenSorted_ = true;
    std::uint64_t arrival_ = 0;

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Rgb color_ = colors::white;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    int localZOrder_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    bool running_ = false;

    // bookkeeping kept by the runners so that nodes without work cost nothing
    unsigned actionCount_ = 0;
    unsigned timerCount_ = 0;
    unsigned listenerCount_ = 0;
};

}  // namespace kiln
