// Listener registry and dispatch; safe against listeners added or removed by their own callbacks.
#include "engine/event/InputRouter.h"

// standard library
#include <algorithm>
#include <unordered_map>
#include <utility>

// engine
#include "engine/scene/Node.h"

namespace kiln {

// Holds the registered listeners in order of registration and decides which of them hear a touch,
// key or custom event. Dispatch works on copied lists of shared pointers and asks canHear() again
// right before each call, so a callback may add, disable or remove listeners on the way. A touch
// is offered once, when it begins; the listeners that claim it, and no others, hear its later
// phases. While a node has the text focus, the editing keys go to its receiver and not to the key
// listeners.
struct InputRouter::Listener {
    Kind kind = Kind::Touch;
    ListenerId id = 0;
    Node* node = nullptr;
    bool sceneGraph = false;
    int fixedPriority = 0;
    bool enabled = true;
    bool removed = false;
    TouchListener touch;
    KeyListener key;
    std::string name;
    std::function<void(void*)> custom;
};

namespace {
// The keys that edit a focused field rather than reach the key listeners: a space is typed text.
bool isTextKey(Key key) {
    return key == Key::Backspace || key == Key::Enter || key == Key::Space;
}

std::shared_ptr<InputRouter::Listener> newListener(InputRouter::Kind kind, Node* node) {
    auto l = std::make_shared<InputRouter::Listener>();
    l->kind = kind;
    l->node = node;
    return l;
}
}  // namespace

ListenerId InputRouter::add(std::shared_ptr<Listener> listener) {
    listener->id = nextId_++;
    // Counts listeners of any kind, so that touchOrder() can pass over nodes without one; a
    // removal takes it back exactly once.
    if (listener->node) ++listener->node->listenerCount_;
    listeners_.push_back(listener);
    return listener->id;
}

ListenerId InputRouter::addTouchListener(Node* node, TouchListener listener) {
    auto l = newListener(Kind::Touch, node);
    l->sceneGraph = true;
    l->touch = std::move(listener);
    return add(l);
}

// The owner has no say in the order, but it must be running for the listener to hear. Without an
// owner, the listener hears whenever it is enabled.
ListenerId InputRouter::addTouchListener(int fixedPriority, TouchListener listener, Node* owner) {
    auto l = newListener(Kind::Touch, owner);
    l->fixedPriority = fixedPriority;
    l->touch = std::move(listener);
    return add(l);
}

ListenerId InputRouter::addKeyListener(Node* owner, KeyListener listener) {
    auto l = newListener(Kind::Key, owner);
    l->key = std::move(listener);
    return add(l);
}

ListenerId InputRouter::addCustomListener(std::string_view name,
                                          std::function<void(void*)> callback, Node* owner) {
    auto l = newListener(Kind::Custom, owner);
    l->name = name;
    l->custom = std::move(callback);
    return add(l);
}

void InputRouter::removeListener(ListenerId id) {
    for (auto& l : listeners_) {
        if (l->id == id && !l->removed) {
            // Marked before it is erased, because a dispatch under way may still hold the pointer.
            // canHear() tests the mark first and so does not look at the node, which may be gone
            // by then.
            l->removed = true;
            if (l->node) --l->node->listenerCount_;
        }
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

void InputRouter::removeListenersOf(const Node* node) {
    // The focus goes first, so that listeners its onLost callback adds to this node are removed as
    // well.
    clearTextFocus(node);
    for (auto& l : listeners_) {
        if (l->node == node && !l->removed) {
            l->removed = true;
            --l->node->listenerCount_;
        }
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

// The listener keeps its place in the order and the touches it has claimed, but phases that come
// while it is disabled are not made up later.
void InputRouter::setEnabled(ListenerId id, bool enabled) {
    for (auto& l : listeners_)
        if (l->id == id) l->enabled = enabled;
}

bool InputRouter::canHear(const Listener& l) const {
    return !l.removed && l.enabled && (!l.node || l.node->isRunning());
}

std::vector<std::shared_ptr<InputRouter::Listener>> InputRouter::touchOrder() const {
    // One count runs over all roots, so nodes of a later root lie above those of an earlier one.
    // Nodes without listeners advance the count but are not stored.
    std::unordered_map<const Node*, int> drawIndex;
    int next = 0;
    for (Node* root : roots_ ? roots_() : std::vector<Node*>{}) {
        if (!root) continue;
        root->forEachInDrawOrder([&](Node* n) {
            if (n->listenerCount_) drawIndex[n] = next;
            ++next;
        });
    }
    std::vector<std::shared_ptr<Listener>> order;
    for (const auto& l : listeners_) {
        if (l->kind != Kind::Touch || !canHear(*l)) continue;
        // Leaves out nodes that no root reaches; without this the at() in rank would throw for
        // them.
        if (l->sceneGraph && !drawIndex.contains(l->node)) continue;
        order.push_back(l);
    }
    // rank: fixed negative < scene graph < fixed non-negative; ties keep the order of registration
    auto rank = [&](const Listener& l) -> std::pair<int, long long> {
        // Drawn later means on top, so the index is negated to ask that node first: indices 2 and
        // 5 rank as {1, -2} and {1, -5}, and 5 goes first. A fixed priority of -10 ranks {0, -10},
        // ahead of both; a fixed 0 ranks {2, 0}, behind them.
        if (l.sceneGraph) return {1, -static_cast<long long>(drawIndex.at(l.node))};
        return {l.fixedPriority < 0 ? 0 : 2, l.fixedPriority};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto& a, const auto& b) { return rank(*a) < rank(*b); });
    return order;
}

void InputRouter::touchBegan(int id, Point location) {
    beforeInput();
    touches_.erase(id);  // a lost end event must not leave a stale claim behind
    ActiveTouch active{{id, location, location, location}, {}};
    for (const auto& l : touchOrder()) {
        // A callback earlier in this loop may have removed or disabled this listener since the
        // order was made.
        if (!canHear(*l) || !l->touch.onBegan) continue;
        if (!l->touch.onBegan(active.touch)) continue;
        active.claimants.push_back(l);
        // Swallowing counts only together with a claim: a listener that returned false lets the
        // touch through to the next.
        if (l->touch.swallowTouches) break;
    }
    // An unclaimed touch is not stored, so its moves and end find nothing in forEachClaimant().
    if (!active.claimants.empty()) touches_[id] = std::move(active);
}

void InputRouter::forEachClaimant(int id, Point location, bool finish,
                                  std::function<void(TouchListener&, const Touch&)> fn) {
    beforeInput();
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Updated in the stored touch, not just in the copy, so that the next phase carries on from
    // here: after moves to x = 14 and x = 20, the second reports 14 as its previous place.
    it->second.touch.previousLocation = it->second.touch.location;
    it->second.touch.location = location;
    ActiveTouch active = it->second;  // callbacks may start or end touches
    // Erased before the callbacks run, so that a touch they begin under the same id is kept.
    if (finish) touches_.erase(it);
    for (const auto& weak : active.claimants) {
        // A claim is a weak pointer and does not keep a removed listener alive.
        auto l = weak.lock();
        if (l && canHear(*l)) fn(l->touch, active.touch);
    }
}

void InputRouter::touchMoved(int id, Point location) {
    forEachClaimant(id, location, false, [](TouchListener& l, const Touch& t) {
        if (l.onMoved) l.onMoved(t);
    });
}

void InputRouter::touchEnded(int id, Point location) {
    forEachClaimant(id, location, true, [](TouchListener& l, const Touch& t) {
        if (l.onEnded) l.onEnded(t);
    });
}

void InputRouter::touchCancelled(int id, Point location) {
    forEachClaimant(id, location, true, [](TouchListener& l, const Touch& t) {
        if (l.onCancelled) l.onCancelled(t);
    });
}

// The newest swallowing listener that can hear takes the keys alone, even those it has no callback
// for. With A, B and C added in turn and B and C swallowing, C hears; once C is disabled, B does.
std::vector<std::shared_ptr<InputRouter::Listener>> InputRouter::keyHearers() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if ((*it)->kind == Kind::Key && (*it)->key.swallowKeys && canHear(**it)) return {*it};
    std::vector<std::shared_ptr<Listener>> all;
    for (const auto& l : listeners_)
        if (l->kind == Kind::Key && canHear(*l)) all.push_back(l);
    return all;
}

void InputRouter::keyPressed(Key key) {
    beforeInput();
    if (textOwner_ && isTextKey(key)) {
        const TextReceiver receiver = textReceiver_;  // the call may move the focus
        // A space comes as text through textTyped(), so passing it on here would give it to the
        // field twice.
        if (receiver.onEditKey && key != Key::Space) receiver.onEditKey(key);
        return;
    }
    for (const auto& l : keyHearers())
        if (canHear(*l) && l->key.onPressed) l->key.onPressed(key);
}

void InputRouter::keyReleased(Key key) {
    beforeInput();
    if (textOwner_ && isTextKey(key)) return;  // the field's
    for (const auto& l : keyHearers())
        if (canHear(*l) && l->key.onReleased) l->key.onReleased(key);
}

void InputRouter::dispatchCustom(std::string_view name, void* userData) {
    // Listeners added by a callback are not in this copy and have to wait for a later dispatch.
    auto snapshot = listeners_;
    for (const auto& l : snapshot)
        if (l->kind == Kind::Custom && canHear(*l) && l->name == name) l->custom(userData);
}

void InputRouter::setTextFocus(Node* owner, TextReceiver receiver) {
    const bool was = textOwner_ != nullptr;
    const TextReceiver previous = std::exchange(textReceiver_, std::move(receiver));
    textOwner_ = owner;
    // The new owner is already in place, so the old one's callback sees the focus where it now is.
    if (was && previous.onLost) previous.onLost();
    // Moving from one field to another leaves the keyboard as it is; the hook hears only of the
    // first focus after none.
    if (!was && textFocusChanged_) textFocusChanged_(true);
}

void InputRouter::clearTextFocus(const Node* owner) {
    // Only the present owner can give the focus up, so a field that has lost it to another does
    // not take it away from that one.
    if (!owner || owner != textOwner_) return;
    textOwner_ = nullptr;
    const TextReceiver previous = std::exchange(textReceiver_, {});
    if (previous.onLost) previous.onLost();
    if (textFocusChanged_) textFocusChanged_(false);
}

void InputRouter::textTyped(std::string_view utf8) {
    beforeInput();
    const TextReceiver receiver = textReceiver_;  // the call may move the focus
    if (textOwner_ && receiver.onText) receiver.onText(utf8);
}

}  // namespace kiln
