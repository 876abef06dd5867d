// Per-node timers: interval, repeat count, first delay; they run only while their node is running.
#pragma once

// standard library
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Node;

class Timers {
  public:
    using Callback = std::function<void(float)>;

    // repeat + 1 calls in all, or kRepeatForever. Scheduling a key that the node already has
    // replaces that timer's callback and settings and starts its count afresh: one timer per key.
    void schedule(Node* target, std::string_view key, Callback callback, float interval,
                  unsigned repeat, float delay);
    void unschedule(const Node* target, std::string_view key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;
    // Seconds until the next call of one timer (its first delay, then its interval), or nullopt
    // when the node has none under that key: what a paused timer must wait when scheduled again.
    std::optional<double> dueIn(const Node* target, std::string_view key) const;
    std::size_t size() const { return timers_.size(); }
    // Seconds until the next call of a timer whose node is running (0 for a per-frame timer), or
    // nullopt when none will fire: how long a frame loop may sleep.
    std::optional<double> nextDue() const;

    // Advances every timer by dt; a timer may fire several times when dt spans several intervals.
    void update(double dt);

  private:
    struct Timer;
    Timer* find(const Node* target, std::string_view key) const;
    static double secondsLeft(const Timer& timer);
    void cancel(Timer& timer);

    std::vector<std::shared_ptr<Timer>> timers_;  // in order of scheduling
    bool updating_ = false;
    bool hasCancelled_ = false;
};

}  // namespace kiln
