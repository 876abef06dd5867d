// Touch claiming, swallowing and front-to-back order; keys; custom events.
#include "engine/event/InputRouter.h"

// standard library
#include <string>
#include <vector>

// tests
#include "EngineFixture.h"

namespace kiln::testing {
namespace {

// Fixture for the touch tests. listen() hangs a logging listener on a node, tap() sends a whole
// touch through the router, and the tests then compare log, which records who heard which phase
// and in what order.
class TouchTest : public EngineTest {
  protected:
    // A listener that claims touches inside its node and logs every phase as "name:phase".
    void listen(Node* node, const std::string& name, bool swallow) {
        TouchListener l;
        l.swallowTouches = swallow;
        // The handlers run long after listen() has returned, so node and name are captured by
        // value; only log is reached through this.
        l.onBegan = [=, this](const Touch& t) {
            // The touch is converted to the node's own space and tested against a rectangle at its
            // origin, so the node's position and nesting are accounted for. The result is also the
            // claim: ":miss" in the log means the listener was asked and declined.
            bool inside =
                Rect({}, node->contentSize()).contains(node->convertToNodeSpace(t.location));
            log.push_back(name + (inside ? ":began" : ":miss"));
            return inside;
        };
        l.onMoved = [=, this](const Touch&) { log.push_back(name + ":moved"); };
        l.onEnded = [=, this](const Touch&) { log.push_back(name + ":ended"); };
        l.onCancelled = [=, this](const Touch&) { log.push_back(name + ":cancelled"); };
        engine.input().addTouchListener(node, l);
    }
    void tap(Point p) {
        engine.input().touchBegan(0, p);
        engine.input().touchMoved(0, p + Point(1, 1));
        engine.input().touchEnded(0, p + Point(1, 1));
    }
    std::vector<std::string> log;
};

TEST_F(TouchTest, TopmostNodeHearsFirstAndSwallowingHidesTheTouchBelow) {
    Node* below = addBox({0, 0, 100, 100}, 0);
    Node* above = addBox({50, 50, 100, 100}, 1);
    listen(below, "below", true);
    listen(above, "above", true);

    tap({75, 75});  // in both: the one drawn on top claims and swallows
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "above:moved", "above:ended"}));

    log.clear();
    // The upper box starts at 50, so its listener declines. Its swallow flag then has no effect,
    // as only a claimed touch is swallowed.
    tap({10, 10});  // only in the lower one
    EXPECT_EQ(
        log, (std::vector<std::string>{"above:miss", "below:began", "below:moved", "below:ended"}));
}

TEST_F(TouchTest, ANonSwallowingClaimLetsListenersBelowClaimToo) {
    Node* below = addBox({0, 0, 100, 100}, 0);
    Node* above = addBox({0, 0, 100, 100}, 0);  // same z: later arrival is drawn on top
    listen(below, "below", false);
    listen(above, "above", false);
    // Both claimants hear one phase before either hears the next, the upper one first.
    tap({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began", "above:moved",
                                             "below:moved", "above:ended", "below:ended"}));
}

TEST_F(TouchTest, DrawOrderFollowsNestingAndNegativeZ) {
    Node* parent = addBox({0, 0, 100, 100}, 5);
    Node* behindParent = addBox({0, 0, 100, 100}, -1, parent);
    Node* topLevel = addBox({0, 0, 100, 100}, 4);
    listen(parent, "parent", false);
    listen(behindParent, "behind", false);
    listen(topLevel, "top4", false);
    // parent (z 5) lies above topLevel (z 4). The child at z -1 is drawn behind its parent but
    // still belongs to the parent's branch, so it is asked after parent and before topLevel.
    engine.input().touchBegan(0, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"parent:began", "behind:began", "top4:began"}));
}

TEST_F(TouchTest, FixedPrioritiesSurroundTheSceneGraph) {
    Node* node = addBox({0, 0, 100, 100});
    listen(node, "scene", false);
    auto fixed = [this](const std::string& name) {
        TouchListener l;
        // Declines after logging, so the touch travels on to the listeners that follow.
        l.onBegan = [=, this](const Touch&) {
            log.push_back(name);
            return false;
        };
        return l;
    };
    // Added out of order on purpose of the check: -10 and -1 must come before the scene graph and
    // 5 after it, whatever the order of registration.
    engine.input().addTouchListener(5, fixed("fixed5"));
    engine.input().addTouchListener(-10, fixed("fixed-10"));
    engine.input().addTouchListener(-1, fixed("fixed-1"));
    engine.input().touchBegan(0, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-10", "fixed-1", "scene:began", "fixed5"}));
}

TEST_F(TouchTest, ListenersOutsideTheRunningSceneAndRemovedOnesHearNothing) {
    // No parent holds this node, so the Retained keeps it alive while its listener is registered.
    Retained<Node> loose(Node::create());
    loose->setContentSize({100, 100});
    listen(loose.get(), "loose", true);
    Node* inScene = addBox({0, 0, 100, 100});
    listen(inScene, "inScene", true);
    tap({5, 5});
    EXPECT_EQ(log.front(), "inScene:began");
    // Three entries are one began, moved and ended from inScene; a single call to the loose
    // listener would make it more.
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    engine.input().removeListenersOf(inScene);
    tap({5, 5});
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, AClaimantRemovedDuringTheTouchGetsNoMoreEvents) {
    Node* node = addBox({0, 0, 100, 100});
    listen(node, "n", true);
    engine.input().touchBegan(0, {5, 5});
    // Taken out between began and moved. The log must end at "n:began": no moved, no ended and no
    // cancelled either.
    node->removeFromParent();
    engine.input().touchMoved(0, {6, 6});
    engine.input().touchEnded(0, {6, 6});
    EXPECT_EQ(log, (std::vector<std::string>{"n:began"}));
    EXPECT_FALSE(engine.input().isTouchClaimed(0));
}

TEST_F(TouchTest, TheOverlayIsAboveTheScene) {
    Node* overlay = Node::create();
    overlay->setContentSize({100, 100});
    engine.stage().setOverlay(overlay);
    // Even z 1000 does not lift a scene node over the overlay, and since the overlay swallows, the
    // scene listener is not asked at all.
    Node* node = addBox({0, 0, 100, 100}, 1000);
    listen(node, "scene", true);
    listen(overlay, "overlay", true);
    engine.input().touchBegan(0, {5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"overlay:began"}));
}

TEST_F(EngineTest, KeyListenersHearReleasesWhileTheirNodeRuns) {
    std::vector<Key> released;
    Node* node = addBox({0, 0, 1, 1});
    // The first handler is left null, so keyPressed() has to pass it over. The second release
    // comes after the node has left the scene and must not be recorded.
    engine.input().addKeyListener(node, {nullptr, [&](Key k) { released.push_back(k); }});
    engine.input().keyPressed(Key::Back);
    engine.input().keyReleased(Key::Back);
    node->removeFromParent();
    engine.input().keyReleased(Key::Back);
    EXPECT_EQ(released, std::vector<Key>{Key::Back});
}

// A modal screen's listener takes the keys from everything beneath while it runs; the newest
// such screen is the one on top.
TEST_F(EngineTest, ASwallowingKeyListenerHearsKeysAloneWhileItsNodeRuns) {
    std::vector<std::string> heard;
    Node* below = addBox({0, 0, 1, 1});
    Node* modal = addBox({0, 0, 1, 1});
    Node* top = addBox({0, 0, 1, 1});
    auto listen = [&](Node* node, const char* name, bool swallow) {
        engine.input().addKeyListener(
            node, {nullptr, [&heard, name](Key) { heard.push_back(name); }, swallow});
    };
    listen(below, "below", false);
    listen(modal, "modal", true);
    listen(top, "top", true);
    // The same release is sent three times. top hears the first alone; with top gone modal is the
    // newest swallowing listener; with both gone the key reaches below.
    engine.input().keyReleased(Key::Back);
    top->removeFromParent();
    engine.input().keyReleased(Key::Back);
    modal->removeFromParent();
    engine.input().keyReleased(Key::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"top", "modal", "below"}));
}

TEST_F(EngineTest, CustomEventsCarryTheirUserData) {
    int received = 0;
    int payload = 42;
    engine.input().addCustomListener("login_status",
                                     [&](void* data) { received = *static_cast<int*>(data); });
    // An event of another name must not reach the listener. The payload is a plain pointer to a
    // local, and the checks right after each dispatch rely on the handler having run before the
    // call returns.
    engine.input().dispatchCustom("other", &payload);
    EXPECT_EQ(received, 0);
    engine.input().dispatchCustom("login_status", &payload);
    EXPECT_EQ(received, 42);
}

}  // namespace
}  // namespace kiln::testing
