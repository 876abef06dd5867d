// The built-in actions and the combinators that chain and repeat them.
#include "engine/action/Action.h"

// standard library
#include <algorithm>
#include <cmath>
#include <utility>

// engine
#include "engine/scene/Node.h"

namespace kiln {

namespace {
// See Timers: float durations against sums of 1/60 s steps.
constexpr double kEpsilon = 1e-6;

// No clamping: t outside 0 to 1 would run past the ends, so callers rely on TimedAction::step to
// bound it. From 10 to 20 at t = 0.25 gives 12.5.
float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}
}  // namespace

// Clearing both flags lets one object run again, which Repeat relies on for each round. The target
// is a plain pointer and is not kept alive by the action.
void Action::start(Node* target) {
    target_ = target;
    done_ = false;
    stopped_ = false;
}

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    begin(*target);
}

// With duration 0.5 and 0.49 elapsed, a step of 0.02 applies t = 1 and returns 0.01. The epsilon
// ends the action when rounding leaves the sum a hair short of the duration, which would otherwise
// cost one more frame; the leftover is then negative, hence the max with 0. A duration of 0
// completes on the first step without dividing by it.
double TimedAction::step(double dt) {
    elapsed_ += dt;
    bool complete = elapsed_ + kEpsilon >= duration_;
    apply(*target(), complete || duration_ <= 0 ? 1.0 : elapsed_ / duration_);
    if (!complete) return 0;
    finish();
    return std::max(0.0, elapsed_ - duration_);
}

namespace {

class MoveTo final : public TimedAction {
  public:
    MoveTo(double d, Point to, bool relative) : TimedAction(d), to_(to), relative_(relative) {}
    void begin(Node& n) override {
        // The end point is fixed at the start, so a relative move that is repeated goes on from
        // wherever the node then stands. Each later step sets an absolute position between the two
        // points and overrides other moves of the node.
        from_ = n.position();
        end_ = relative_ ? from_ + to_ : to_;
    }
    void apply(Node& n, double t) override {
        n.setPosition(lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t));
    }

  private:
    Point to_, from_, end_;
    bool relative_;
};

class ScaleTo final : public TimedAction {
  public:
    ScaleTo(double d, float sx, float sy) : TimedAction(d), endX_(sx), endY_(sy) {}
    void begin(Node& n) override {
        startX_ = n.scaleX();
        startY_ = n.scaleY();
    }
    void apply(Node& n, double t) override {
        n.setScaleX(lerp(startX_, endX_, t));
        n.setScaleY(lerp(startY_, endY_, t));
    }

  private:
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

class RotateTo final : public TimedAction {
  public:
    RotateTo(double d, float degrees) : TimedAction(d), end_(degrees) {}
    void begin(Node& n) override { start_ = n.rotation(); }
    void apply(Node& n, double t) override { n.setRotation(lerp(start_, end_, t)); }

  private:
    float end_, start_ = 0;
};

class FadeTo final : public TimedAction {
  public:
    FadeTo(double d, std::uint8_t opacity) : TimedAction(d), end_(opacity) {}
    void begin(Node& n) override { start_ = n.opacity(); }
    void apply(Node& n, double t) override {
        // Rounds to nearest, as a plain cast would cut the fraction off: halfway from 255 to 0 is
        // 127.5, stored as 128.
        n.setOpacity(static_cast<std::uint8_t>(std::lround(lerp(start_, end_, t))));
    }

  private:
    std::uint8_t end_, start_ = 255;
};

class Blink final : public TimedAction {
  public:
    // At least one blink, because apply divides by the count.
    Blink(double d, unsigned times) : TimedAction(d), times_(std::max(1u, times)) {}
    void begin(Node& n) override { wasVisible_ = n.isVisible(); }
    void apply(Node& n, double t) override {
        // The end is handled apart: the formula below could leave the node hidden at t = 1,
        // whatever its state was before.
        if (t >= 1.0) {
            n.setVisible(wasVisible_);
            return;
        }
        double slice = 1.0 / times_;
        // Each slice is hidden in its first half and shown in its second. With two blinks a slice
        // is 0.5, so the node is hidden up to t = 0.25 and visible just after it.
        n.setVisible(std::fmod(t, slice) > slice / 2);
    }
    // Stopping midway must not leave the node hidden. An action that was not started has no
    // target, and a finished one has already restored the node, so later visibility changes are
    // left alone.
    void stop() override {
        if (target() && !isDone()) target()->setVisible(wasVisible_);
        TimedAction::stop();
    }

  private:
    unsigned times_;
    bool wasVisible_ = true;
};

class Delay final : public TimedAction {
  public:
    using TimedAction::TimedAction;
    void apply(Node&, double) override {}
};

// Instant actions take no time: they act and hand the whole frame on.
class Instant : public Action {
  public:
    double duration() const override { return 0; }
    // Done is set before the work, so a callback that starts this same action again does not have
    // its fresh state overwritten afterwards.
    double step(double dt) override {
        finish();
        perform(*target());
        return dt;
    }

  protected:
    virtual void perform(Node& node) = 0;
};

class Place final : public Instant {
  public:
    explicit Place(Point at) : at_(at) {}
    void perform(Node& n) override { n.setPosition(at_); }

  private:
    Point at_;
};

class Call final : public Instant {
  public:
    explicit Call(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    // The function must not be empty: calling an empty std::function throws.
    void perform(Node& n) override { fn_(&n); }

  private:
    std::function<void(Node*)> fn_;
};

// Shared by sequence and spawn: holds the child actions.
class Composite : public Action {
  public:
    explicit Composite(std::initializer_list<Action*> actions) {
        // Null entries are skipped, so a caller can leave out an optional step by passing null.
        for (Action* a : actions)
            if (a) actions_.emplace_back(a);
    }
    // Children are stopped too, even those not yet started, so that a running Blink gets to
    // restore its node.
    void stop() override {
        for (auto& a : actions_) a->stop();
        Action::stop();
    }

  protected:
    std::vector<Retained<Action>> actions_;
};

class Sequence final : public Composite {
  public:
    using Composite::Composite;
    double duration() const override {
        double total = 0;
        for (const auto& a : actions_) total += a->duration();
        return total;
    }
    void start(Node* target) override {
        Action::start(target);
        current_ = 0;
        if (!actions_.empty()) actions_[0]->start(target);
    }
    // Time left over by one child goes to the next within the same frame: if a delay has 0.02 left
    // and the frame is 0.05, the following move starts and advances by 0.03. The stop flag is
    // checked again after each child, since a callback may have stopped this sequence. An empty
    // sequence finishes at once and returns the whole dt.
    double step(double dt) override {
        while (current_ < actions_.size() && !isStopped()) {
            dt = actions_[current_]->step(dt);
            if (!actions_[current_]->isDone() || isStopped()) return 0;
            if (++current_ < actions_.size()) actions_[current_]->start(target());
            // With no time left, a timed child waits for the next frame, already started, but an
            // instant one still runs now, so a call placed after a move fires in the frame where
            // the move ends.
            if (dt <= 0 && current_ < actions_.size() && actions_[current_]->duration() > 0)
                return 0;
        }
        finish();
        return dt;
    }

  private:
    std::size_t current_ = 0;
};

class Spawn final : public Composite {
  public:
    using Composite::Composite;
    double duration() const override {
        double longest = 0;
        for (const auto& a : actions_) longest = std::max(longest, a->duration());
        return longest;
    }
    void start(Node* target) override {
        Action::start(target);
        for (auto& a : actions_) a->start(target);
    }
    // The child that ends last leaves the least time, so the smallest rest is handed on. In a
    // frame of 0.1, children with 0.02 and 0.07 to go leave 0.08 and 0.03, and 0.03 is returned.
    double step(double dt) override {
        double leftover = dt;
        bool all = true;
        for (auto& a : actions_) {
            if (isStopped()) return 0;
            // Without this skip, a finished call would fire again in each frame until the longest
            // child is done.
            if (a->isDone()) continue;
            double rest = a->step(dt);
            if (a->isDone())
                leftover = std::min(leftover, rest);
            else
                all = false;
        }
        if (!all) return 0;
        finish();
        return leftover;
    }
};

class Repeat final : public Action {
  public:
    // The inner action must not be null. Zero rounds are allowed: the inner action is then not
    // started, and the first step finishes with dt unused.
    Repeat(Action* inner, unsigned times) : inner_(inner), times_(times) {}
    double duration() const override {
        return times_ == kRepeatForever ? INFINITY : inner_->duration() * times_;
    }
    void start(Node* target) override {
        Action::start(target);
        count_ = 0;
        if (times_ > 0) inner_->start(target);
    }
    // One frame can hold several rounds: with a body of 0.1 and a dt of 0.25, two rounds complete
    // and the third advances by 0.05.
    double step(double dt) override {
        while (count_ < times_ && !isStopped()) {
            dt = inner_->step(dt);
            if (!inner_->isDone() || isStopped()) return 0;
            ++count_;
            if (count_ < times_) inner_->start(target());
            // an instant body repeats once a frame, so that repeating it forever cannot hang
            if (dt <= 0 || inner_->duration() <= 0) {
                // After the last round control leaves the loop and finishes in this same frame, so
                // three rounds of an instant call take three frames, not four.
                if (count_ < times_) return 0;
            }
        }
        finish();
        return dt;
    }
    void stop() override {
        inner_->stop();
        Action::stop();
    }

  private:
    Retained<Action> inner_;
    unsigned times_;
    unsigned count_ = 0;
};

}  // namespace

namespace act {
Action* moveTo(double d, Point to) {
    return make<MoveTo>(d, to, false);
}
// Shares MoveTo with moveTo; the flag makes the point an offset from the position at the start.
Action* moveBy(double d, Point delta) {
    return make<MoveTo>(d, delta, true);
}
Action* scaleTo(double d, float s) {
    return make<ScaleTo>(d, s, s);
}
Action* scaleTo(double d, float sx, float sy) {
    return make<ScaleTo>(d, sx, sy);
}
Action* rotateTo(double d, float degrees) {
    return make<RotateTo>(d, degrees);
}
Action* fadeIn(double d) {
    return make<FadeTo>(d, 255);
}
Action* fadeOut(double d) {
    return make<FadeTo>(d, 0);
}
Action* fadeTo(double d, std::uint8_t opacity) {
    return make<FadeTo>(d, opacity);
}
Action* blink(double d, unsigned times) {
    return make<Blink>(d, times);
}
Action* delay(double d) {
    return make<Delay>(d);
}
Action* place(Point at) {
    return make<Place>(at);
}
Action* call(std::function<void()> fn) {
    return make<Call>([fn = std::move(fn)](Node*) { fn(); });
}
Action* callWithNode(std::function<void(Node*)> fn) {
    return make<Call>(std::move(fn));
}
// A child keeps its own target and progress, so one action object should not be placed twice in a
// tree or run in two places at once.
Action* sequence(std::initializer_list<Action*> actions) {
    return make<Sequence>(actions);
}
Action* spawn(std::initializer_list<Action*> actions) {
    return make<Spawn>(actions);
}
Action* repeat(Action* action, unsigned times) {
    return make<Repeat>(action, times);
}
// Reports an infinite duration, so it belongs last in a sequence; stop() is the way to end it.
Action* repeatForever(Action* action) {
    return make<Repeat>(action, kRepeatForever);
}
}  // namespace act

}  // namespace kiln
