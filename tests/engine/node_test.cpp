// Node tree order, lookup, transforms and bounding boxes, cascading, enter and exit, ownership.
#include "engine/scene/Node.h"

// standard library
#include <string>
#include <vector>

// tests
#include "EngineFixture.h"

namespace kiln::testing {
namespace {

// Builds small node trees on the engine fixture, changes them through their public calls and
// checks what the tree reports back. Insertion order, geometry and colour are read straight after
// the calls, while pool draining and scene switching show only once the fixture has stepped
// frames. Tests that count or log hand the nodes references to their own locals, so those nodes
// must be finished with before the test body returns. The view tests at the end need no engine:
// each sets up its own View and checks how window points and the viewport come out.
std::vector<int> tagsOf(const Node& node) {
    std::vector<int> tags;
    for (const Node* c : node.children()) tags.push_back(c->tag());
    return tags;
}

TEST_F(EngineTest, ChildrenSortByZOrderThenArrival) {
    Node* root = addBox({0, 0, 1, 1});
    const int zs[] = {3, -1, 0, 3, 0, -1};
    // The index doubles as the tag, so the expected list shows arrival order within equal z: -1
    // gives 1, 5, then 0 gives 2, 4, then 3 gives 0, 3.
    for (int i = 0; i < 6; ++i) root->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{1, 5, 2, 4, 0, 3}));
    // A z change on a child already in the tree must move it: tag 2 goes from the middle to the
    // end, and the others keep their order.
    root->childByTag(2)->setLocalZOrder(10);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{1, 5, 4, 0, 3, 2}));
}

TEST_F(EngineTest, LookupByTagAndName) {
    Node* root = addBox({0, 0, 1, 1});
    Node* named = Node::create();
    root->addChild(named, 0, std::string_view("Button_pause"));
    root->addChild(Node::create(), 0, 201);
    EXPECT_EQ(root->childByName("Button_pause"), named);
    // A name has to match whole; a prefix finds nothing.
    EXPECT_EQ(root->childByName("Button_paus"), nullptr);
    EXPECT_EQ(root->childByTag(201)->parent(), root);
    EXPECT_EQ(root->childByTag(7), nullptr);
}

struct TransformCase {
    const char* label;
    Point position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    // The box is in the parent's space with y pointing up. Scaling keeps the anchor on the
    // position: width 100 at scale 2 with anchor 0.5 starts at 100 - 0.5 * 200 = 0, and height 50
    // at scale 0.5 starts at 100 - 0.5 * 25 = 87.5.
    Rect expectedBox;
};

class Transforms : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(Transforms, BoundingBoxInParentSpace) {
    const TransformCase& c = GetParam();
    Node* n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    // Degrees, clockwise: at 90 the corner (100, 0) turns to (0, -100) and (0, 50) to (50, 0),
    // hence the box {0, -100, 50, 100}.
    n->setRotation(c.rotation);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    Rect box = n->boundingBox();
    EXPECT_NEAR(box.minX(), c.expectedBox.minX(), 1e-3) << c.label;
    EXPECT_NEAR(box.minY(), c.expectedBox.minY(), 1e-3) << c.label;
    EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-3) << c.label;
    EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-3) << c.label;
}

// Cases are named by index because the labels contain spaces, which test names may not; the label
// shows up in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Engine, Transforms,
    ::testing::Values(
        TransformCase{
            "origin anchor", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {10, 20, 100, 50}},
        TransformCase{"centre anchor",
                      {100, 100},
                      {0.5f, 0.5f},
                      {100, 50},
                      1,
                      1,
                      0,
                      false,
                      {50, 75, 100, 50}},
        TransformCase{"scaled about the anchor",
                      {100, 100},
                      {0.5f, 0.5f},
                      {100, 50},
                      2,
                      0.5f,
                      0,
                      false,
                      {0, 87.5f, 200, 25}},
        TransformCase{
            "rotated 90 clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, false, {0, -100, 50, 100}},
        TransformCase{
            "anchor ignored", {10, 10}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, true, {10, 10, 100, 50}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(EngineTest, NodeAndWorldSpaceConvertBothWays) {
    Node* parent = addBox({100, 200, 50, 50});
    parent->setScale(2);
    Node* child = addBox({10, 10, 5, 5}, 0, parent);
    Point world = child->convertToWorldSpace({1, 1});
    // The child's offset is added before the parent's scale applies: 10 + 1 = 11, doubled to 22,
    // so the point lands at (122, 222).
    EXPECT_EQ(world, Point(100 + 2 * 11, 200 + 2 * 11));
    Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
}

TEST_F(EngineTest, OpacityAndColourCascadeOnlyWhereAsked) {
    Node* parent = addBox({0, 0, 1, 1});
    Node* child = addBox({0, 0, 1, 1}, 0, parent);
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    EXPECT_EQ(child->displayedOpacity(), 255);
    EXPECT_EQ(child->displayedColor(), (Rgb{255, 255, 255}));
    // The flags go on after the parent's values were set, so values already there must reach the
    // child too. Opacities multiply as fractions of 255: 128 * 128 / 255 is 64 after truncation.
    parent->setCascadeOpacity(true);
    parent->setCascadeColor(true);
    child->setOpacity(128);
    EXPECT_EQ(child->displayedOpacity(), 64);
    EXPECT_EQ(child->displayedColor(), (Rgb{255, 0, 0}));
}

class Watcher : public Node {
  public:
    explicit Watcher(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void onEnter() override {
        // The base call comes before the log entry, and it is what enters the children, so a
        // child's entry precedes its parent's. Logging first would reverse the order the test
        // expects.
        Node::onEnter();
        log_.push_back(name_ + ":enter");
    }
    void onExit() override {
        Node::onExit();
        log_.push_back(name_ + ":exit");
    }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(EngineTest, EnterAndExitFollowTheSubtreeInAndOutOfTheRunningScene) {
    std::vector<std::string> log;
    auto* parent = make<Watcher>(log, "parent");
    parent->addChild(make<Watcher>(log, "child"));
    EXPECT_TRUE(log.empty()) << "not yet in the running scene";
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "parent:enter"}));
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"child:exit", "parent:exit"}));
}

TEST_F(EngineTest, AnUnheldNodeIsFreedWhenThePoolDrainsAndAParentKeepsItsChildren) {
    std::vector<std::string> log;
    struct Counted : Node {
        explicit Counted(int& alive) : alive_(alive) { ++alive_; }
        ~Counted() override { --alive_; }
        int& alive_;
    };
    int alive = 0;
    make<Counted>(alive);
    Node* kept = make<Counted>(alive);
    scene->addChild(kept);
    EXPECT_EQ(alive, 2);
    // The frame drains the pool: the node without a parent goes, while the scene's hold keeps the
    // other alive.
    frames(1);
    EXPECT_EQ(alive, 1);
    kept->removeFromParent();
    // The scene held the last reference, so removal frees the node at once, with no further frame.
    EXPECT_EQ(alive, 0);
}

TEST_F(EngineTest, PushAndPopScenesSwitchWhichTreeRuns) {
    Node* first = addBox({0, 0, 1, 1});
    int ticks = 0;
    first->schedule("t", [&](float) { ++ticks; });
    Scene* second = Scene::create();
    engine.stage().pushScene(second);
    frames(3);
    EXPECT_EQ(engine.stage().runningScene(), second);
    EXPECT_EQ(ticks, 0) << "the covered scene is paused";
    engine.stage().popScene();
    frames(2);
    EXPECT_EQ(engine.stage().runningScene(), scene);
    // Both frames after the pop tick, so the uncovered scene runs again from the very first one.
    EXPECT_EQ(ticks, 2);
    engine.stage().popScene();
    frames(1);
    EXPECT_TRUE(engine.stage().hasEnded());
}

struct ViewCase {
    // Window points have y pointing down from the top, design points y up from the bottom. With a
    // 540x960 frame and a 1080x1920 design the scale is 0.5, so (270, 480) becomes (540, 1920 -
    // 960).
    Size frame, design;
    Point window, expectedDesign;
    // Order is left, top, right, bottom; cases that leave it out have no insets.
    View::Insets insets{};
};

class ShowAll : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ShowAll, WindowPointsMapIntoDesignUnits) {
    View view;
    view.setFrameSize(GetParam().frame);
    view.setSafeInsets(GetParam().insets);
    view.setDesignResolution(GetParam().design);
    Point p = view.toDesign(GetParam().window);
    EXPECT_NEAR(p.x, GetParam().expectedDesign.x, 1e-3);
    EXPECT_NEAR(p.y, GetParam().expectedDesign.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ShowAll,
    ::testing::Values(
        ViewCase{{540, 960}, {540, 960}, {0, 960}, {0, 0}},
        ViewCase{{540, 960}, {1080, 1920}, {270, 480}, {540, 960}},
        // wider window: bars left and right
        ViewCase{{1000, 960}, {540, 960}, {230, 0}, {0, 960}},
        // taller window: bars top and bottom
        ViewCase{{540, 1200}, {540, 960}, {0, 1080}, {0, 0}},
        // a phone's notch and home bar: the design fits
        // between them, its top edge under the notch
        ViewCase{{1170, 2532}, {1170, 2289}, {0, 141}, {0, 2289}, {0, 141, 0, 102}},
        // sideways, the notch at the left: the design's right
        // edge ends where the right inset begins
        ViewCase{{2532, 1170}, {2250, 1170}, {2532 - 141, 0}, {2250, 1170}, {141, 0, 141, 0}}));

// The insets shrink the room the design fits in, and the viewport keeps out of them.
TEST(ViewInsets, TheViewportLiesInsideTheSafeArea) {
    View view;
    view.setFrameSize({1170, 2532});
    view.setSafeInsets({0, 141, 0, 102});
    EXPECT_EQ(view.safeSize(), (Size{1170, 2289}));
    EXPECT_EQ(view.visibleSize(), (Size{1170, 2289})) << "no design yet: the safe area itself";
    // The design is now taller than the safe area, so it shrinks by 2289 / 2532 to about 1058 wide
    // and is centred across the 1170, which puts its middle at 585.
    view.setDesignResolution({1170, 2532});
    const Rect port = view.viewport();
    EXPECT_GE(port.minY(), 141);
    EXPECT_LE(port.maxY(), 2532 - 102);
    EXPECT_NEAR(port.midX(), 585, 1e-3);
}

}  // namespace
}  // namespace kiln::testing
