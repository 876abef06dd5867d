// Action timing at exact frames, composition, and callbacks that change their own node.
#include "engine/action/Action.h"

// standard library
#include <functional>
#include <vector>

// tests
#include "EngineFixture.h"

namespace kiln::testing {
namespace {

// Steps a real engine in frames of 1/60 s to check when actions finish and what they do to a node
// on the way. The table of cases feeds one parameterized test, which builds an action around a
// callback and counts frames until the callback runs. The other tests use the plain fixture and
// read position, opacity, visibility or action counts after a chosen number of frames. Time passes
// only through the engine's frame call, so a duration in seconds times 60 gives the frame to
// expect.
struct CompletionCase {
    const char* label;
    // A function rather than a ready action, so that the action is created inside the running
    // test, around that test's own callback.
    std::function<Action*(std::function<void()> done)> build;
    int expectedFrame;  // the frame in which "done" is called
};

class ActionCompletion : public EngineTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(ActionCompletion, FinishesOnTheExpectedFrame) {
    // The callback reads frame by reference, so doneFrame gets the number of the frame being
    // stepped; -1 means not called yet.
    int frame = 0, doneFrame = -1;
    Node* node = addBox({0, 0, 10, 10});
    node->runAction(GetParam().build([&] { doneFrame = frame; }));
    // The limit lies above the longest case, 144 frames; a callback that never comes leaves -1 and
    // fails the check instead of looping on.
    for (frame = 1; frame <= 200 && doneFrame < 0; ++frame) engine.frame(kFrame);
    EXPECT_EQ(doneFrame, GetParam().expectedFrame) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ActionCompletion,
    ::testing::Values(
        CompletionCase{"a call alone runs in the first frame",
                       [](auto done) { return act::call(done); }, 1},
        CompletionCase{"0.25 s move then call: frame 15",
                       [](auto done) {
                           // 0.25 x 60 = 15: the call runs in the frame that ends the move, not in
                           // the one after.
                           return act::sequence({act::moveBy(0.25, {10, 0}), act::call(done)});
                       },
                       15},
        CompletionCase{"0.2 + 4 x 0.1 s pop-in: frame 36",
                       [](auto done) {
                           // 12 + 4 x 6 = 36 frames; the sum holds only if passing from one step
                           // to the next costs no frame.
                           return act::sequence({act::scaleTo(0.2, 1.05f), act::scaleTo(0.1, 0.95f),
                                                 act::scaleTo(0.1, 1.03f), act::scaleTo(0.1, 0.97f),
                                                 act::scaleTo(0.1, 1.0f), act::call(done)});
                       },
                       36},
        CompletionCase{"spawn ends with its longest member",
                       [](auto done) {
                           // The fade is over after 6 frames, but the call waits for the scaling,
                           // 0.3 x 60 = 18.
                           return act::sequence(
                               {act::spawn({act::fadeOut(0.1), act::scaleTo(0.3, 0.f)}),
                                act::call(done)});
                       },
                       18},
        CompletionCase{"repeat 3 x 0.5 s",
                       [](auto done) {
                           return act::sequence({act::repeat(act::delay(0.5), 3), act::call(done)});
                       },
                       90},
        CompletionCase{
            "2.4 s toast: delay, fade",
            [](auto done) {
                return act::sequence({act::delay(2.0), act::fadeOut(0.4), act::call(done)});
            },
            144}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(EngineTest, InterpolatedValuesAtChosenFrames) {
    Node* node = addBox({0, 0, 10, 10});
    node->runAction(
        act::spawn({act::moveTo(1.0, {60, 120}), act::fadeTo(1.0, 0), act::rotateTo(1.0, 90)}));
    frames(30);
    EXPECT_NEAR(node->position().x, 30, 0.01);
    EXPECT_NEAR(node->position().y, 60, 0.01);
    // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(node->opacity(), 128, 1);
    EXPECT_NEAR(node->rotation(), 45, 0.01);
    frames(30);
    // The end values are compared exactly: an action must land on its target, and then it no
    // longer counts as running.
    EXPECT_EQ(node->position(), Point(60, 120));
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(EngineTest, BlinkTogglesAndRestoresVisibility) {
    Node* node = addBox({0, 0, 10, 10});
    // Two blinks in 60 frames take 30 each, 15 hidden and 15 shown. The samples below lie well
    // inside their halves, so the exact frame of a switch does not matter.
    node->runAction(act::blink(1.0, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        seen.push_back(node->isVisible());
    }
    EXPECT_FALSE(seen[5]);  // first half of the first blink: hidden
    EXPECT_TRUE(seen[20]);  // second half: shown
    EXPECT_FALSE(seen[35]);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(EngineTest, ACallbackMayRemoveItsOwnNode) {
    Node* node = addBox({0, 0, 10, 10});
    bool after = false;
    node->runAction(act::sequence({act::delay(0.1),
                                   act::callWithNode([](Node* self) { self->removeFromParent(); }),
                                   act::call([&] { after = true; })}));
    // The delay ends in frame 6; the four frames left over would reveal a sequence that went on
    // after the removal.
    frames(10);
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_FALSE(after) << "the rest of a sequence stops with its removed node";
    EXPECT_EQ(engine.actions().size(), 0u);
}

TEST_F(EngineTest, ACallbackMayStartANewActionOnItsNode) {
    Node* node = addBox({0, 0, 10, 10});
    node->runAction(act::sequence({act::moveBy(0.1, {10, 0}), act::callWithNode([](Node* self) {
                                       // Stopping comes first, since the other order would stop
                                       // the new action too. It also stops the sequence this
                                       // callback is running in.
                                       self->stopAllActions();
                                       self->runAction(act::moveBy(0.1, {0, 10}));
                                   })}));
    frames(6);
    // The new move already counts as running but has not advanced in the frame that started it.
    EXPECT_EQ(node->position(), Point(10, 0));
    EXPECT_EQ(node->runningActionCount(), 1u);
    frames(6);
    EXPECT_EQ(node->position(), Point(10, 10));
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(EngineTest, StoppingAndCountingActions) {
    Node* node = addBox({0, 0, 10, 10});
    Action* forever =
        node->runAction(act::repeatForever(act::sequence({act::moveBy(0.1, {1, 0})})));
    node->runAction(act::fadeOut(1.0));
    EXPECT_EQ(node->runningActionCount(), 2u);
    // 12 frames are two rounds of 6, each moving the node by 1.
    frames(12);
    EXPECT_EQ(node->position(), Point(2, 0));
    node->stopAction(forever);
    EXPECT_EQ(node->runningActionCount(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->runningActionCount(), 0u);
    frames(5);
    EXPECT_EQ(node->position(), Point(2, 0));
}

TEST_F(EngineTest, ActionsOfNodesOutsideTheSceneDoNotRun) {
    // The node has no parent to keep it, so the test holds it itself.
    Retained<Node> loose(Node::create());
    loose->runAction(act::moveBy(0.1, {10, 0}));
    frames(10);
    EXPECT_EQ(loose->position(), Point(0, 0));
    scene->addChild(loose.get());
    // The ten frames spent outside the scene do not count: the move still needs its full 6 frames
    // once the node is added.
    frames(6);
    EXPECT_EQ(loose->position(), Point(10, 0));
}

TEST_F(EngineTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* node = addBox({0, 0, 10, 10});
    int calls = 0;
    // An instant uses up no time, so repeating it until the frame's time is spent would never end;
    // one round per frame is the rule.
    node->runAction(act::repeatForever(act::call([&] { ++calls; })));
    frames(4);
    EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace kiln::testing
