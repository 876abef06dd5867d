// Toasts: the queue of four, timing back to back, flush, wrapping and the panel's size.
#include "screens/Notification.h"

// standard library
#include <filesystem>
#include <string>
#include <vector>

// engine
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

// game
#include "screens/GameData.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Checks the toast against simulated time: a test queues messages with show(), steps the engine at
// 60 frames a second and reads back label, colour, position and size. The fixture sets up a 768 x
// 1024 view and its layout metrics before it fetches the toast and makes it the stage's overlay.
// The toast is one shared instance, so it is flushed before and after each test to keep messages
// from leaking into the next.
class NotificationTest : public GameTest {
  protected:
    NotificationTest() {
        useGameAssets();
        engine.view().setFrameSize({768, 1024});
        GameData::computeLayoutMetrics(768, 1024);
        toast = Notification::getInstance({0, 255, 0});
        toast->flush();
        engine.stage().setOverlay(toast);
        engine.stage().runScene(kiln::Scene::create());
    }
    ~NotificationTest() override { toast->flush(); }

    // The text on screen at each frame, "" when idle, over the given number of frames.
    std::vector<std::string> shownPerFrame(int frames) {
        // Each entry is read after its frame has run, so shown[n] is the state after n + 1 frames.
        // The label needs its own check because currentLabel() is null after a flush.
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            engine.frame(1.0 / 60);
            shown.push_back(
                toast->isVisible() && toast->currentLabel() ? toast->currentLabel()->text() : "");
        }
        return shown;
    }

    Notification* toast;
};

TEST_F(NotificationTest, FiveMessagesShowFourBackToBackForTwoPointFourSecondsEach) {
    for (int i = 1; i <= 5; ++i)
        toast->show("message " + std::to_string(i), 2, {0, 0}, NotificationAnchor::TopCentre);
    // The message on screen counts towards the limit of four, so the fifth show() is dropped
    // rather than kept for later.
    EXPECT_EQ(toast->messageCount(), 4u);
    std::vector<std::string> shown = shownPerFrame(4 * 144 + 30);
    for (int m = 0; m < 4; ++m) {
        // 2.4 s = 144 frames per message; the next one takes over in the frame the previous ends
        EXPECT_EQ(shown[m * 144], "message " + std::to_string(m + 1)) << m;
        EXPECT_EQ(shown[m * 144 + 142], "message " + std::to_string(m + 1)) << m;
    }
    // Four messages last 4 * 144 = 576 frames, and index 575 is the state after frame 576, in
    // which the fourth one ends. The 30 frames beyond it would reveal a fifth message.
    EXPECT_EQ(shown[4 * 144 - 1], "") << "idle after the fourth";
    for (const std::string& s : shown) ASSERT_NE(s, "message 5");
    EXPECT_FALSE(toast->isVisible());
    EXPECT_EQ(toast->messageCount(), 0u);
}

TEST_F(NotificationTest, AfterAFlushTheNextMessageShowsAtOnce) {
    toast->show("first", 2, {0, 0}, NotificationAnchor::TopCentre);
    toast->show("second", 2, {0, 0}, NotificationAnchor::TopCentre);
    shownPerFrame(30);
    toast->flush();
    EXPECT_EQ(toast->messageCount(), 0u);
    EXPECT_EQ(toast->currentLabel(), nullptr);
    EXPECT_FALSE(toast->isVisible());
    toast->show("third", 2, {0, 0}, NotificationAnchor::TopCentre);
    EXPECT_TRUE(toast->isVisible());
    ASSERT_NE(toast->currentLabel(), nullptr);
    EXPECT_EQ(toast->currentLabel()->text(), "third");
}

TEST_F(NotificationTest, TheColourIsTakenAtQueueTimeAndThePanelHangsFromNinetyPercent) {
    // getInstance() hands back the same toast and sets the colour for messages queued from now on.
    // "ok" is queued green, and the later switch to red must not repaint it while it is showing.
    Notification::getInstance({0, 255, 0});
    toast->show("ok", 2, {0, 0}, NotificationAnchor::TopCentre);
    Notification::getInstance({255, 0, 0});
    toast->show("Login FB first", 2, {0, 0}, NotificationAnchor::TopCentre);
    EXPECT_EQ(toast->color(), (kiln::Rgb{0, 255, 0}));
    EXPECT_EQ(toast->anchorPoint(), kiln::Point(0.5f, 1.0f));
    EXPECT_EQ(toast->position(), kiln::Point(768 * 0.5f, 1024 * 0.9f));
    shownPerFrame(144);
    EXPECT_EQ(toast->color(), (kiln::Rgb{255, 0, 0}));
}

TEST_F(NotificationTest, ALongTextWrapsAndThePanelGrowsAShortOneKeepsTheMinimumHeight) {
    toast->show("Hi", 2, {0, 0}, NotificationAnchor::TopCentre);
    EXPECT_FLOAT_EQ(toast->contentSize().height, 120);
    EXPECT_FLOAT_EQ(toast->contentSize().width, toast->currentLabel()->contentSize().width + 20);
    // Without the flush the long text would wait behind "Hi", and the checks below would measure
    // the short one.
    toast->flush();
    toast->show(
        "Internet connection failed! Please check your network settings and try again later.", 2,
        {0, 0}, NotificationAnchor::TopCentre);
    EXPECT_LE(toast->currentLabel()->contentSize().width, 600);
    EXPECT_GT(toast->contentSize().height, 120) << "several lines";
}

// Where the panel's top centre lands on the screen, for a design size and the layer holding it.
struct PlacementCase {
    const char* label;
    kiln::Size design;
    float holderScale;  // 0: the toast is drawn on its own, as the engine's overlay
    kiln::Point holderPosition;
};

class ToastPlacement : public NotificationTest,
                       public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ToastPlacement, HangsFromNinetyPercentOfTheScreenAsItIsNow) {
    const PlacementCase& c = GetParam();
    engine.view().setDesignResolution(c.design);
    kiln::Node* holder = kiln::Node::create();
    if (c.holderScale > 0) {
        holder->setScale(c.holderScale);
        holder->setPosition(c.holderPosition);
        engine.stage().runningScene()->addChild(holder);
        toast->attachTo(holder, 122);
    }
    toast->show("Share Succeed!", 2, {0, 0}, NotificationAnchor::TopCentre);
    const kiln::Size size = toast->contentSize();
    // The point (width / 2, height) in the toast's own space is its top centre. Converting it
    // takes in the holder's scale and offset, so one expectation serves every case. In the fitted
    // layer, world (512, 691.2) is local ((512 - 128) / 0.75, 691.2 / 0.75) = (512, 921.6).
    const kiln::Point top = toast->convertToWorldSpace({size.width / 2, size.height});
    EXPECT_FLOAT_EQ(top.x, c.design.width * 0.5f) << c.label;
    EXPECT_FLOAT_EQ(top.y, c.design.height * 0.9f) << c.label;
}

// The label doubles as the test name suffix, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Notification, ToastPlacement,
                         ::testing::Values(PlacementCase{"PortraitOverlay", {768, 1024}, 0, {}},
                                           PlacementCase{"LandscapeOverlay", {1024, 768}, 0, {}},
                                           PlacementCase{"LandscapeInAPortraitLayerFittedToTheView",
                                                         {1024, 768},
                                                         0.75f,
                                                         {128, 0}}),
                         [](const auto& param) { return std::string(param.param.label); });

// A toast showing while the screen turns moves to the turned screen's top.
TEST_F(NotificationTest, AToastOnScreenFollowsATurnOfTheDevice) {
    toast->show("Share Succeed!", 2, {0, 0}, NotificationAnchor::TopCentre);
    engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(toast->position().y, 1024 * 0.9f);
    engine.view().setDesignResolution({1024, 768});
    // The toast is not shown again; running a frame is enough to move it from (384, 921.6) to
    // (512, 691.2).
    engine.frame(1.0 / 60);
    EXPECT_EQ(toast->position(), kiln::Point(512, 768 * 0.9f));
}

// The toast is kept from screen to screen but not from one engine to the next (a relaunch in one
// process, as the bot's runs and the tests make): the next engine's toast draws its own picture,
// not one whose decoder went with the engine before.
TEST(NotificationLifeTest, ANewEngineGetsAToastOfItsOwnPictures) {
    const std::filesystem::path root = QX_ASSET_DIR;
    auto toastOfANewEngine = [&](kiln::Engine& engine) {
        engine.files().setSearchPaths({root / "UI_layers", root / "GameLayer"});
        GameData::computeLayoutMetrics(768, 1024);
        Notification* toast = Notification::getInstance({0, 255, 0});
        EXPECT_EQ(toast->texture(), engine.textures().find("info-box.png"));
        return toast;
    };
    {
        kiln::Engine first;
        toastOfANewEngine(first)->show("first", 2, {0, 0}, NotificationAnchor::TopCentre);
    }
    kiln::Engine second;
    Notification* toast = toastOfANewEngine(second);
    EXPECT_EQ(toast->messageCount(), 0u) << "nothing left over from the engine before";
}

}  // namespace
}  // namespace quorvex::testing
