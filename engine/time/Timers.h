// Per-node timers: interval, repeat count, first delay; they run only while their node is running.
#pragma once

// standard library
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/scene/NodeRunners.h"

namespace kiln {

class Node;

class Timers final : public NodeTimers {
  public:
    void schedule(Node* target, std::string_view key, Callback callback, float interval,
                  unsigned repeat, float delay) override;
    void unschedule(const Node* target, std::string_view key) override;
    void unscheduleAll(const Node* target) override;
    bool isScheduled(const Node* target, std::string_view key) const override;
    std::optional<double> dueIn(const Node* target, std::string_view key) const override;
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
