// Timer call counts and timing: repeat, first delay, rescheduling, and nodes outside the scene.
#include "engine/time/Timers.h"

// standard library
#include <optional>
#include <vector>

// tests
#include "EngineFixture.h"

namespace kiln::testing {
namespace {

// Steps the engine by frames of a sixtieth of a second and checks on which frames a timer calls
// back, how long it still has to wait and what makes it stop. A timer belongs to a node and is
// known there by its key, so scheduling, cancelling and asking all go through the node, while
// engine.timers() answers for all nodes together. Time counts for a timer only while its node is
// in the running scene. The first test is driven by a table of cases; the rest each follow one
// situation through a few frames.
struct TimerCase {
    const char* label;
    float interval;
    // Calls after the first one, so 3 gives four calls in all.
    unsigned repeat;
    // When not zero it replaces the wait before the first call: 0.5 with interval 0.1 calls on
    // frame 30, then every 6 frames. When zero, the first call waits one interval.
    float delay;
    int frames;
    std::vector<int> expectedCallFrames;  // 1-based frame numbers
};

class TimerCounts : public EngineTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerCounts, FireOnExactFrames) {
    const TimerCase& c = GetParam();
    std::vector<int> calls;
    int frame = 0;
    scene->schedule(
        "tick", [&](float) { calls.push_back(frame); }, c.interval, c.repeat, c.delay);
    // The callback reads this same variable by reference, so it must hold the number of the frame
    // before that frame runs.
    for (frame = 1; frame <= c.frames; ++frame) engine.frame(kFrame);
    EXPECT_EQ(calls, c.expectedCallFrames) << c.label;
}

// The last case has several calls in one frame. Frames end near 0.017, 0.033 and 0.05 s and calls
// fall due at 0.01, 0.02, 0.03, 0.04 and 0.05 s, which puts one call in frame 1 and two each in
// frames 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Engine, TimerCounts,
    ::testing::Values(
        TimerCase{"every frame, forever", 0, kRepeatForever, 0, 4, {1, 2, 3, 4}},
        TimerCase{"every frame, repeat 2 means 3 calls", 0, 2, 0, 6, {1, 2, 3}},
        TimerCase{"every 0.1 s, repeat 0 means one call", 0.1f, 0, 0, 30, {6}},
        TimerCase{"every 0.1 s, repeat 3", 0.1f, 3, 0, 60, {6, 12, 18, 24}},
        TimerCase{"1 s forever over 3 s", 1.0f, kRepeatForever, 0, 180, {60, 120, 180}},
        TimerCase{
            "first call after the delay, then every interval", 0.1f, 2, 0.5f, 60, {30, 36, 42}},
        TimerCase{"once after a delay", 0, 0, 0.25f, 60, {15}},
        TimerCase{
            "interval 0.01 s catches up within one frame", 0.01f, 4, 0.01f, 3, {1, 2, 2, 3, 3}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// What a frame loop may sleep for: the soonest call of a running node's timer.
TEST_F(EngineTest, NextDueIsTheSoonestCallOfARunningNodesTimer) {
    EXPECT_EQ(engine.timers().nextDue(), std::nullopt);
    scene->schedule(
        "clock", [](float) {}, 1.0f, kRepeatForever, 0);
    scene->schedule(
        "later", [](float) {}, 0.5f, 0, 2.0f);  // the first call waits for the delay
    EXPECT_NEAR(*engine.timers().nextDue(), 1.0, 1e-5);
    // A quarter of a second, taken off the clock's one second.
    frames(15);
    EXPECT_NEAR(*engine.timers().nextDue(), 0.75, 1e-5);
    frames(45);  // the clock fired and starts a new second
    EXPECT_NEAR(*engine.timers().nextDue(), 1.0, 1e-5);

    // Its interval of 0 would make the answer 0 if it were counted.
    Node* offStage = Node::create();  // not in the running scene: its timers wait, so never due
    offStage->schedule(
        "idle", [](float) {}, 0, kRepeatForever, 0);
    EXPECT_NEAR(*engine.timers().nextDue(), 1.0, 1e-5);
    scene->schedule(
        "every frame", [](float) {}, 0, kRepeatForever, 0);
    EXPECT_EQ(engine.timers().nextDue(), 0.0);
}

// What a paused timer must still wait: first its delay, then each interval from its last call.
TEST_F(EngineTest, TimeToTheNextCallCountsDownTheDelayThenEachInterval) {
    EXPECT_EQ(scene->timeToNextCall("clock"), std::nullopt);
    scene->schedule(
        "clock", [](float) {}, 1.0f, kRepeatForever, 0.4f);
    // 0.1 s of the 0.4 s delay is gone, leaving 0.3.
    frames(6);
    EXPECT_NEAR(*scene->timeToNextCall("clock"), 0.3, 1e-5);
    frames(30);  // the first call at 0.4 s, then 0.2 s of the next second
    EXPECT_NEAR(*scene->timeToNextCall("clock"), 0.8, 1e-5);
    scene->unscheduleAll();
    EXPECT_EQ(scene->timeToNextCall("clock"), std::nullopt);
}

TEST_F(EngineTest, SchedulingAKeyAgainKeepsOneTimerWithTheNewSettings) {
    int fast = 0, slow = 0;
    scene->schedule(
        "tick", [&](float) { ++fast; }, 0, kRepeatForever, 0);
    frames(3);
    // The same key on the same node replaces callback and interval together. In the 60 frames
    // below the new one calls at 0.5 and 1 s, and fast stays at 3.
    scene->schedule(
        "tick", [&](float) { ++slow; }, 0.5f, kRepeatForever, 0);
    EXPECT_EQ(engine.timers().size(), 1u);
    frames(60);
    EXPECT_EQ(fast, 3);
    EXPECT_EQ(slow, 2);
}

TEST_F(EngineTest, ACallbackMayRescheduleOrCancelItselfAndOthers) {
    int a = 0, b = 0;
    scene->schedule(
        "b", [&](float) { ++b; }, 0, kRepeatForever, 0);
    scene->schedule(
        "a",
        [&](float) {
            // In the second frame b, scheduled first, has already been called when a cancels both,
            // so each ends at 2. Scheduled the other way round, b would end at 1.
            if (++a == 2) {
                scene->unschedule("b");
                scene->unschedule("a");
            }
        },
        0, kRepeatForever, 0);
    frames(5);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(scene->isScheduled("a"));
    EXPECT_FALSE(scene->isScheduled("b"));
}

TEST_F(EngineTest, TimersOfNodesOutsideTheRunningSceneWaitAndRemovalCancelsThem) {
    Node* detached = Node::create();
    // Keeps the node alive when removeFromParent() takes away its parent's hold.
    Retained<Node> keep(detached);
    int calls = 0;
    detached->schedule("t", [&](float) { ++calls; });
    frames(3);
    EXPECT_EQ(calls, 0) << "not in the running scene";

    scene->addChild(detached);
    // The three frames spent outside the scene are not made up for: two frames, two calls.
    frames(2);
    EXPECT_EQ(calls, 2);

    detached->removeFromParent(false);  // kept without cleanup: paused, still scheduled
    frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(detached->isScheduled("t"));

    scene->addChild(detached);
    detached->removeFromParent();  // with cleanup: gone
    EXPECT_FALSE(detached->isScheduled("t"));
}

TEST_F(EngineTest, UnscheduleAllStopsEveryTimerOfOneNodeOnly) {
    Node* board = addBox({0, 0, 10, 10});
    Node* other = addBox({0, 0, 10, 10});
    int boardCalls = 0, otherCalls = 0;
    board->schedule(
        "clock", [&](float) { ++boardCalls; }, 1.0f);
    board->schedule(
        "count", [&](float) { ++boardCalls; }, 0.01f, 100, 0.01f);
    other->schedule("tick", [&](float) { ++otherCalls; });
    // One frame is enough for one call of "count", due at 0.01 s, but not for the clock.
    frames(1);
    board->unscheduleAll();
    // Two seconds, in which the clock would have called twice and "count" used up its repeats, had
    // they not been cancelled.
    frames(120);
    EXPECT_EQ(boardCalls, 1);
    EXPECT_EQ(otherCalls, 121);
}

TEST_F(EngineTest, ANodeFreedByATimerCallbackIsSafe) {
    Node* child = addBox({0, 0, 1, 1});
    int calls = 0;
    child->schedule("self", [&](float) {
        ++calls;
        child->removeFromParent();
    });
    // Scheduled after "self", so its turn would come later in the very frame that frees the node;
    // it must not be called even then.
    child->schedule("second", [&](float) { ++calls; });
    frames(3);
    EXPECT_EQ(calls, 1);
    // The freed node leaves no timer behind, including the one whose callback was running.
    EXPECT_EQ(engine.timers().size(), 0u);
}

}  // namespace
}  // namespace kiln::testing
