// What a node asks of the modules that run nodes (actions, timers, input): each of them
// implements its part, so that the scene graph depends on none of them.
#pragma once

// standard library
#include <functional>
#include <optional>
#include <string_view>

namespace kiln {

class Action;
class Node;

// Implemented by the action runner.
class NodeActions {
  public:
    virtual void run(Node* target, Action* action) = 0;  // starts at once
    virtual void stop(const Node* target, const Action* action) = 0;
    virtual void stopAll(const Node* target) = 0;

  protected:
    ~NodeActions() = default;
};

// Implemented by the timers.
class NodeTimers {
  public:
    using Callback = std::function<void(float)>;

    // repeat + 1 calls in all, or kRepeatForever. Scheduling a key that the node already has
    // replaces that timer's callback and settings and starts its count afresh: one timer per key.
    virtual void schedule(Node* target, std::string_view key, Callback callback, float interval,
                          unsigned repeat, float delay) = 0;
    virtual void unschedule(const Node* target, std::string_view key) = 0;
    virtual void unscheduleAll(const Node* target) = 0;
    virtual bool isScheduled(const Node* target, std::string_view key) const = 0;
    // Seconds until the next call of one timer (its first delay, then its interval), or nullopt
    // when the node has none under that key: what a paused timer must wait when scheduled again.
    virtual std::optional<double> dueIn(const Node* target, std::string_view key) const = 0;

  protected:
    ~NodeTimers() = default;
};

// Implemented by the input router.
class NodeListeners {
  public:
    virtual void removeListenersOf(const Node* node) = 0;

  protected:
    ~NodeListeners() = default;
};

}  // namespace kiln
