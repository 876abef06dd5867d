// Node tree upkeep, transforms, cascading appearance and the drawing walk.
#include "engine/scene/Node.h"

// standard library
#include <algorithm>
#include <cmath>
#include <numbers>

// engine
#include "engine/base/RunningEngine.h"
#include "engine/render/Canvas.h"
#include "engine/scene/NodeRunners.h"

namespace kiln {

namespace {
// Keeps a tree of reference-counted nodes and turns it into drawing calls. Adding or removing a
// child changes the links and the reference held on it, and passes enter and exit down the subtree
// when the parent is running. Child order is settled lazily: changes only mark the list unsorted,
// and children() sorts it before handing it out. Drawing walks down from a parent with the
// accumulated transform, opacity and colour, while the world transform and displayed values are
// worked out upwards through the parent links. Actions, timers and listeners live in the running
// engine, and the node's counts let it skip calls when it has none.
std::uint64_t nextArrival = 0;

// Treats 255 as one, so multiplying by 255 changes nothing. The product is formed in int and the
// division rounds down: 128 with 128 gives 16384 / 255 = 64.
std::uint8_t multiplyOpacity(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}
Rgb multiplyColor(Rgb a, Rgb b) {
    return {multiplyOpacity(a.r, b.r), multiplyOpacity(a.g, b.g), multiplyOpacity(a.b, b.b)};
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child that others still hold outlives this node, so its parent link must be cleared
        // before the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
    if (engineRuns() && (actionCount_ || timerCount_ || listenerCount_)) cleanup();
}

// --- tree ---------------------------------------------------------------------------------------

void Node::addChild(Node* child, int zOrder) {
    insertChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    child->tag_ = tag;
    insertChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, std::string_view name) {
    child->name_ = name;
    insertChild(child, zOrder);
}

void Node::insertChild(Node* child, int zOrder) {
    if (!child || child->parent_) return;  // a node has one parent; adding twice is a caller fault
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = zOrder;
    // A fresh number on each insertion puts a node that is removed and added again after its
    // siblings of equal z-order.
    child->arrival_ = ++nextArrival;
    children_.push_back(child);
    childrenSorted_ = false;
    // Comes last because onEnter may look at the parent or siblings, so the links must be
    // complete. Under a parent that is not running, the child waits for the parent's own onEnter.
    if (running_) child->onEnter();
}

const std::vector<Node*>& Node::children() const {
    sortChildrenIfNeeded();
    return children_;
}

// Const because reading the children may trigger it; the list and its flag are mutable for that.
// Arrival numbers break ties, so a node whose z-order changes and changes back regains its old
// place among its equals.
void Node::sortChildrenIfNeeded() const {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

// Looks at direct children only. When several share the tag, the first in drawing order wins.
Node* Node::childByTag(int tag) const {
    for (Node* child : children())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (Node* child : children())
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::removeFromParent(bool cleanupNode) {
    if (parent_) parent_->removeChild(this, cleanupNode);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = childByTag(tag)) detachChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    // Detaching erases from children_, so the loop needs a copy to walk.
    std::vector<Node*> all = children_;
    for (Node* child : all)
        if (child->parent_ == this) detachChild(child, cleanupChildren);
}

void Node::detachChild(Node* child, bool cleanupChild) {
    Retained<Node> keep(child);  // onExit handlers may drop other references meanwhile
    // The child leaves while still linked, so its onExit can still reach its parent.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    // Searched only now, since the handlers above may already have detached the child; its
    // reference must not be released twice.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::cleanup() {
    if (!engineRuns()) return;
    const RunningEngine& engine = runningEngine();
    if (actionCount_) engine.actions.stopAll(this);
    if (timerCount_) engine.timers.unscheduleAll(this);
    if (listenerCount_) engine.listeners.removeListenersOf(this);
    for (Node* child : children_) child->cleanup();
}

// --- transform ----------------------------------------------------------------------------------

void Node::setContentSize(Size size) {
    contentSize_ = size;
}

Affine Node::nodeToParentTransform() const {
    // Content space -> shift by the anchor -> scale -> rotate (clockwise) -> move to position.
    // Ignoring the anchor makes the node's origin its pivot and its position.
    Point anchorInPoints =
        ignoreAnchor_ ? Point{}
                      : Point{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Point origin = position_;
    // Negated because positive rotation is clockwise while the matrix turns counterclockwise with
    // y up. At 90 degrees cs is 0 and sn is -1, so (1, 0) goes to (0, -1).
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.f;
    float cs = std::cos(radians), sn = std::sin(radians);
    Affine t{cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, origin.x, origin.y};
    // Moves the origin back by the transformed anchor, so that the anchor lands on the position.
    // With width 100, anchor x 0.5, scale 2 and no rotation, tx is position x - 100 and content x
    // 50 maps to position x.
    t.tx -= t.a * anchorInPoints.x + t.c * anchorInPoints.y;
    t.ty -= t.b * anchorInPoints.x + t.d * anchorInPoints.y;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- appearance ---------------------------------------------------------------------------------

std::uint8_t Node::displayedOpacity() const {
    std::uint8_t value = opacity_;
    // Stops at the first ancestor that does not cascade, even if ones above it do. Opacity 200
    // under a cascading parent of 128 gives 100.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_)
        value = multiplyOpacity(value, p->opacity_);
    return value;
}

Rgb Node::displayedColor() const {
    Rgb value = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_)
        value = multiplyColor(value, p->color_);
    return value;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenSorted_ = false;
}

// --- running scene ------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // Handlers may add or remove children, so a copy is walked. A child added meanwhile has
    // already entered through insertChild, as running_ is set, and the check below keeps a child
    // from entering twice.
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    running_ = false;
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
}

// --- actions and timers -------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    runningEngine().actions.run(this, action);
    return action;
}
void Node::stopAction(Action* action) {
    runningEngine().actions.stop(this, action);
}
void Node::stopAllActions() {
    if (actionCount_) runningEngine().actions.stopAll(this);
}
std::size_t Node::runningActionCount() const {
    return actionCount_;
}

void Node::schedule(std::string_view key, TimerCallback callback, float interval, unsigned repeat,
                    float delay) {
    runningEngine().timers.schedule(this, key, std::move(callback), interval, repeat, delay);
}
void Node::unschedule(std::string_view key) {
    runningEngine().timers.unschedule(this, key);
}
void Node::unscheduleAll() {
    if (timerCount_) runningEngine().timers.unscheduleAll(this);
}
bool Node::isScheduled(std::string_view key) const {
    return timerCount_ && runningEngine().timers.isScheduled(this, key);
}
std::optional<double> Node::timeToNextCall(std::string_view key) const {
    // Without timers the answer needs no running engine.
    if (!timerCount_) return std::nullopt;
    return runningEngine().timers.dueIn(this, key);
}

// --- drawing ------------------------------------------------------------------------------------

void Node::visit(Canvas& canvas, const Affine& parentWorld, std::uint8_t parentOpacity,
                 Rgb parentColor) {
    // Hides the whole subtree, whatever the children's own visibility.
    if (!visible_) return;
    Affine world = nodeToParentTransform().then(parentWorld);
    std::uint8_t opacity = multiplyOpacity(opacity_, parentOpacity);
    Rgb color = multiplyColor(color_, parentColor);
    // Without cascading, children start again from full opacity and white, which also cuts off
    // what this node inherited.
    std::uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    Rgb childColor = cascadeColor_ ? color : colors::white;
    visitChildren(canvas, world, childOpacity, childColor, false);
    draw(canvas, world, Rgba(color, opacity));
    visitChildren(canvas, world, childOpacity, childColor, true);
}

void Node::visitChildren(Canvas& canvas, const Affine& world, std::uint8_t opacity, Rgb color,
                         bool afterSelf) {
    for (Node* child : children()) {
        // Negative z-orders match the pass before the node's own drawing, zero and above the pass
        // after it.
        if ((child->localZOrder_ >= 0) == afterSelf) child->visit(canvas, world, opacity, color);
    }
}

void Node::draw(Canvas&, const Affine&, Rgba) {}

void Node::forEachInDrawOrder(const std::function<void(Node*)>& fn) {
    const std::vector<Node*>& kids = children();
    // The sorted list has its negative z-orders first, so one index divides it: for -2, -1, 0, 3
    // the split is 2. The copy is taken before any call of fn, so changes fn makes to the child
    // list do not disturb the walk.
    auto firstFront =
        std::find_if(kids.begin(), kids.end(), [](Node* c) { return c->localZOrder_ >= 0; });
    std::vector<Node*> snapshot(kids.begin(), kids.end());
    std::size_t split = static_cast<std::size_t>(firstFront - kids.begin());
    for (std::size_t i = 0; i < split; ++i) snapshot[i]->forEachInDrawOrder(fn);
    fn(this);
    for (std::size_t i = split; i < snapshot.size(); ++i) snapshot[i]->forEachInDrawOrder(fn);
}

bool Node::isShownInTree() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace kiln
