// Routes touches, keys and custom events to listeners, in front-to-back order with swallowing.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/base/Geometry.h"
#include "engine/scene/NodeRunners.h"

namespace kiln {

class Node;

// One finger (or the mouse) in design units, origin bottom left.
struct Touch {
    int id = 0;
    Point location;
    Point previousLocation;
    Point startLocation;
};

// A one-by-one touch listener: onBegan claims the touch by returning true; the claimant alone gets
// the touch's moves, end and cancel. A swallowing claimant hides the touch from listeners below it.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallowTouches = false;
};

enum class Key { Back, Menu, Enter, Space, Left, Right, Up, Down, Backspace, Other };

struct KeyListener {
    std::function<void(Key)> onPressed;
    std::function<void(Key)> onReleased;
    // A modal screen's: while it can hear, the keys go to it alone (the newest such listener),
    // as the back key of a screen on top closes that screen and nothing beneath.
    bool swallowKeys = false;
};

using ListenerId = std::uint64_t;

// The text field that has the keyboard: typed text, Backspace and Enter go to it alone.
struct TextReceiver {
    std::function<void(std::string_view utf8)> onText;
    std::function<void(Key)> onEditKey;  // Backspace or Enter
    std::function<void()> onLost;        // another field took the keyboard, or it was cleared
};

class InputRouter final : public NodeListeners {
  public:
    // Scene-graph priority: the listener's node decides the order (drawn on top comes first) and
    // the listener hears nothing while the node is outside the running scene.
    ListenerId addTouchListener(Node* node, TouchListener listener);
    // Fixed priority: lower numbers first; negative ones before every scene-graph listener,
    // positive ones after. An owner node, when given, must be running for the listener to hear.
    ListenerId addTouchListener(int fixedPriority, TouchListener listener, Node* owner = nullptr);
    ListenerId addKeyListener(Node* owner, KeyListener listener);
    ListenerId addCustomListener(std::string_view name, std::function<void(void*)> callback,
                                 Node* owner = nullptr);
    void removeListener(ListenerId id);
    void removeListenersOf(const Node* node) override;
    void setEnabled(ListenerId id, bool enabled);

    // Gives the scene roots searched for scene-graph order (running scene, then the overlay).
    void setRootsProvider(std::function<std::vector<Node*>()> provider) {
        roots_ = std::move(provider);
    }

    // Called before each touch phase and key is dispatched (the engine commits its saves there).
    void setBeforeInput(std::function<void()> hook) { beforeInput_ = std::move(hook); }

    void touchBegan(int id, Point location);
    void touchMoved(int id, Point location);
    void touchEnded(int id, Point location);
    void touchCancelled(int id, Point location);
    void keyPressed(Key key);
    void keyReleased(Key key);
    void dispatchCustom(std::string_view name, void* userData = nullptr);

    // Gives the keyboard to owner's receiver (one owner at a time; a newer one takes it over).
    // It is lost when the owner clears it or its listeners go (the owner leaves the scene).
    void setTextFocus(Node* owner, TextReceiver receiver);
    void clearTextFocus(const Node* owner);
    const Node* textFocus() const { return textOwner_; }
    // Typed text (UTF-8) for the receiver; nothing happens without one.
    void textTyped(std::string_view utf8);
    // Told whether a receiver holds the keyboard, when that changes: the platform shows or hides
    // its keyboard and starts or stops its text input.
    void setTextFocusChanged(std::function<void(bool focused)> hook) {
        textFocusChanged_ = std::move(hook);
    }

    bool isTouchClaimed(int id) const { return touches_.contains(id); }

    enum class Kind { Touch, Key, Custom };
    struct Listener;

  private:
    ListenerId add(std::shared_ptr<Listener> listener);
    bool canHear(const Listener& listener) const;
    void beforeInput() const {
        if (beforeInput_) beforeInput_();
    }
    std::vector<std::shared_ptr<Listener>> touchOrder() const;
    // The key listeners that hear a key now: the newest swallowing one alone, else all.
    std::vector<std::shared_ptr<Listener>> keyHearers() const;
    void forEachClaimant(int id, Point location, bool finish,
                         std::function<void(TouchListener&, const Touch&)> fn);

    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId nextId_ = 1;
    std::function<std::vector<Node*>()> roots_;
    std::function<void()> beforeInput_;
    struct ActiveTouch {
        Touch touch;
        std::vector<std::weak_ptr<Listener>> claimants;
    };
    std::map<int, ActiveTouch> touches_;
    Node* textOwner_ = nullptr;
    TextReceiver textReceiver_;
    std::function<void(bool)> textFocusChanged_;
};

}  // namespace kiln
