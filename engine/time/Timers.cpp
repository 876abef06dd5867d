// Timer bookkeeping that stays safe when callbacks schedule, cancel or free nodes mid-update.
#include "engine/time/Timers.h"

// standard library
#include <algorithm>

// engine
#include "engine/base/RefCounted.h"
#include "engine/scene/Node.h"

namespace kiln {

namespace {
// Frame times and intervals meet at float precision; this keeps 6 frames of 1/60 s equal to 0.1 s.
constexpr double kEpsilon = 1e-6;
}  // namespace

// One scheduled callback. elapsed counts towards the next call, measured against delay for the
// first call if delay is above 0, and against interval otherwise. A cancelled timer is only marked
// and stays in the vector until update erases it, so the indices hold while callbacks run.
struct Timers::Timer {
    Node* target;
    std::string key;
    Callback callback;
    double interval = 0, delay = 0, elapsed = 0;
    unsigned repeat = 0, calls = 0;
    bool cancelled = false;
};

// Cancelled entries are passed over, so a key cancelled during an update can be scheduled again at
// once as a new entry.
Timers::Timer* Timers::find(const Node* target, std::string_view key) const {
    for (const auto& timer : timers_)
        if (!timer->cancelled && timer->target == target && timer->key == key) return timer.get();
    return nullptr;
}

void Timers::schedule(Node* target, std::string_view key, Callback callback, float interval,
                      unsigned repeat, float delay) {
    // A key already scheduled on this node is restarted in place with the new settings; its
    // position and the node's timer count stay as they are.
    Timer* timer = find(target, key);
    if (!timer) {
        timers_.push_back(std::make_shared<Timer>());
        timer = timers_.back().get();
        timer->target = target;
        timer->key = key;
        ++target->timerCount_;
    }
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->repeat = repeat;
    timer->elapsed = 0;
    timer->calls = 0;
}

void Timers::cancel(Timer& timer) {
    // The node's count must drop once per timer, however often it is cancelled.
    if (timer.cancelled) return;
    timer.cancelled = true;
    --timer.target->timerCount_;
    hasCancelled_ = true;
}

void Timers::unschedule(const Node* target, std::string_view key) {
    if (Timer* timer = find(target, key)) cancel(*timer);
    // During an update the erasing is left to the running update, since removing entries here
    // would shift them under its index.
    if (!updating_) update(0);  // compacts without advancing anything
}

void Timers::unscheduleAll(const Node* target) {
    // The entries stay until the next compaction, but a cancelled timer's target is no longer
    // dereferenced, so the node may be gone by then.
    for (const auto& timer : timers_)
        if (timer->target == target) cancel(*timer);
}

bool Timers::isScheduled(const Node* target, std::string_view key) const {
    return find(target, key) != nullptr;
}

double Timers::secondsLeft(const Timer& timer) {
    // With delay 2, interval 0.5 and elapsed 0.5, the first call is 1.5 s away. The tolerance is
    // the one update uses, so a timer that is due there reports 0 here.
    const double due = timer.calls == 0 && timer.delay > 0 ? timer.delay : timer.interval;
    return std::max(0.0, due - timer.elapsed - kEpsilon);
}

std::optional<double> Timers::dueIn(const Node* target, std::string_view key) const {
    if (const Timer* timer = find(target, key)) return secondsLeft(*timer);
    return std::nullopt;
}

std::optional<double> Timers::nextDue() const {
    std::optional<double> next;
    for (const auto& timer : timers_) {
        if (timer->cancelled || !timer->target->isRunning()) continue;
        const double left = secondsLeft(*timer);
        if (!next || left < *next) next = left;
    }
    return next;
}

void Timers::update(double dt) {
    updating_ = true;
    // Timers added by callbacks wait for the next frame; callbacks may grow the vector, so index
    // it.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count && dt > 0; ++i) {
        // A copy of the pointer, because a callback that schedules may reallocate the vector.
        std::shared_ptr<Timer> timer = timers_[i];
        if (timer->cancelled || !timer->target->isRunning()) continue;
        // The callback may drop the last other reference to the node, which is still needed until
        // this timer is done.
        Retained<Node> keepAlive(timer->target);
        timer->elapsed += dt;
        bool firstCall = timer->calls == 0;
        double due = firstCall && timer->delay > 0 ? timer->delay : timer->interval;
        while (!timer->cancelled && timer->elapsed + kEpsilon >= due) {
            // The remainder carries over: at interval 0.1 a dt of 0.25 fires twice and leaves
            // 0.05. The tolerance can let a call come slightly early, hence the floor at 0.
            timer->elapsed = std::max(0.0, timer->elapsed - due);
            ++timer->calls;
            // repeat counts the calls after the first, so repeat 2 gives three calls.
            bool last = timer->repeat != kRepeatForever && timer->calls > timer->repeat;
            Callback callback = timer->callback;  // the callback may reschedule itself
            // Cancelled before the call, so that a callback scheduling the same key gets a new
            // timer that this line does not end.
            if (last) cancel(*timer);
            callback(static_cast<float>(due > 0 ? due : dt));
            if (timer->interval <= 0) break;  // per-frame timers fire once a frame
            due = timer->interval;
        }
    }
    updating_ = false;
    if (hasCancelled_) {
        std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; });
        hasCancelled_ = false;
    }
}

}  // namespace kiln
