// Actions: timed changes of a node (move, scale, rotate, fade, blink) and their combinations.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// engine
#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"

namespace kiln {

class Node;

// An action runs on one node at a time. step() advances it and returns the part of dt it did not
// use once it is done, so that a sequence hands the rest of a frame to its next action.
class Action : public RefCounted {
  public:
    virtual double duration() const = 0;
    virtual void start(Node* target);  // (re)starts from the target's current state
    virtual double step(double dt) = 0;
    virtual void stop() { stopped_ = true; }

    bool isDone() const { return done_; }
    bool isStopped() const { return stopped_; }
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

  protected:
    void finish() { done_ = true; }

  private:
    Node* target_ = nullptr;
    bool done_ = false, stopped_ = false;
    int tag_ = -1;
};

// Helper base: an action over a fixed duration that maps progress 0..1 onto the node.
class TimedAction : public Action {
  public:
    explicit TimedAction(double duration) : duration_(duration) {}
    double duration() const override { return duration_; }
    void start(Node* target) override;
    double step(double dt) override;

  protected:
    virtual void begin(Node&) {}                   // captures start values
    virtual void apply(Node& node, double t) = 0;  // t in [0, 1]

  private:
    double duration_;
    double elapsed_ = 0;
};

// Factories. Each returns a new action owned by the autorelease pool; running it retains it.
namespace act {
Action* moveTo(double duration, Point to);
Action* moveBy(double duration, Point delta);
Action* scaleTo(double duration, float scale);
Action* scaleTo(double duration, float scaleX, float scaleY);
Action* rotateTo(double duration, float degrees);
Action* fadeIn(double duration);
Action* fadeOut(double duration);
Action* fadeTo(double duration, std::uint8_t opacity);
Action* blink(double duration, unsigned times);  // visibility toggles; restored at the end
Action* delay(double duration);
Action* place(Point at);
Action* call(std::function<void()> fn);
Action* callWithNode(std::function<void(Node*)> fn);
Action* sequence(std::initializer_list<Action*> actions);
Action* spawn(std::initializer_list<Action*> actions);  // together; done when the longest is
Action* repeat(Action* action, unsigned times);
Action* repeatForever(Action* action);
}  // namespace act

}  // namespace kiln
