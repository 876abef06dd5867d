// Launch, the host entry points, the home scene's event table, resuming and the back key.
#include "app/HomeScene.h"

// standard library
#include <string>

// engine
#include "engine/app/Engine.h"

// game
#include "app/AppDelegate.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/Notification.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Starts the whole app on the test engine and drives it through key presses, posted events and
// host entry points. Tests read the outcome from the statics of the screens, above all
// HomeScene::fCurLayer, where 0 is the main menu and 1 the board.
class HomeSceneTest : public GameTest {
  protected:
    // The frame size has to be set before the engine launches, and the one frame run afterwards
    // lets the first scene take its place. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    void launch(kiln::Size frame = {1080, 1920}) {
        engine.view().setFrameSize(frame);
        ASSERT_TRUE(engine.launch(app));
        engine.frame(1.0 / 60);
    }
    HomeScene* home() { return HomeScene::instance(); }
    // Visibility is judged by position: the current screen sits at the origin, and a screen
    // switched away from is moved off to the side rather than removed.
    bool shown(kiln::ColorLayer* layer) { return layer->position() == kiln::Point(0, 0); }
    void releaseBack() {
        engine.input().keyPressed(kiln::Key::Back);
        engine.input().keyReleased(kiln::Key::Back);
    }
    // Stores an unfinished game of the given play type before launch.
    void storeUnfinishedGame(int playType) {
        // Reading first keeps the other stored fields as they are, so the write changes just the
        // play type and the restore flag. It works on a record of its own, which launch then finds
        // in the store.
        NonVolSettings s;
        s.read();
        s.setPlayType(playType);
        s.setRestoreGame(kGameStored);
        s.write();
    }

    // As a member of the derived fixture it is built after the GameTest part and destroyed before
    // it.
    AppDelegate app{QX_ASSET_DIR};
};

TEST_F(HomeSceneTest, LaunchLoadsTheRecordAndBuildsTheHomeScene) {
    launch();
    EXPECT_TRUE(store().bytes(NonVolSettings::kStoreKey)) << "a first launch stores the defaults";
    EXPECT_EQ(engine.view().name(), "QuorvexR3.13.1");
    EXPECT_FLOAT_EQ(GameData::fdynBoxWidth, 100.2f);
    EXPECT_FALSE(engine.view().designResolution()) << "only the host's orientation call sets it";
    EXPECT_EQ(engine.stage().overlay(), Notification::getInstance({0, 255, 0}));
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(home()->parent(), engine.stage().runningScene());
    const auto& kids = home()->children();
    // An ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], MainTurnLayer::_layer);
    EXPECT_EQ(kids[0]->localZOrder(), 100);
    EXPECT_EQ(kids[1], GameLayer::_layer);
    EXPECT_EQ(kids[1]->localZOrder(), 108);
    EXPECT_EQ(kids[2]->localZOrder(), 122);
    EXPECT_TRUE(shown(MainTurnLayer::_layer));
    EXPECT_FALSE(shown(GameLayer::_layer));
    EXPECT_EQ(HomeScene::fCurLayer, 0);
    const auto& paths = engine.files().searchPaths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0].filename(), "UI_layers");
    EXPECT_EQ(paths[3].filename(), "multimedia");
}

// One orientation code with the size expected for both the frame and the design resolution. Of the
// codes tried, 3 alone gives a landscape size.
struct OrientationCase {
    int orientation;
    kiln::Size expected;
};

class OrientationEntry : public HomeSceneTest,
                         public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(OrientationEntry, SetsFrameAndDesignResolutionAndPostsTheEvent) {
    launch();
    int posted = 0;
    engine.notices().subscribe(this, "event_orientation", [&](kiln::RefCounted*) { ++posted; });
    host_entry::orientationChanged(GetParam().orientation);
    EXPECT_EQ(GameData::forientation, GetParam().orientation);
    EXPECT_EQ(engine.view().frameSize(), GetParam().expected);
    // Must stop the test when empty, because the next line dereferences the optional.
    ASSERT_TRUE(engine.view().designResolution());
    EXPECT_EQ(*engine.view().designResolution(), GetParam().expected);
    EXPECT_EQ(posted, 1);
    engine.notices().unsubscribeAll(this);
}

INSTANTIATE_TEST_SUITE_P(Home, OrientationEntry,
                         ::testing::Values(OrientationCase{1, {1080, 1920}},
                                           OrientationCase{2, {1080, 1920}},
                                           OrientationCase{3, {1920, 1080}},
                                           OrientationCase{4, {1080, 1920}}));

TEST_F(HomeSceneTest, TheVersionTextIsStoredUpToItsFirstZeroByte) {
    // The explicit length of 10 covers five characters, the zero byte and "junk". Built from the
    // bare literal, the string would already end at the zero and the cut would go untested.
    host_entry::buildVersion(std::string("1.4.2\0junk", 10));
    EXPECT_EQ(GameData::fCFBundleVersion, "1.4.2");
    host_entry::buildVersion("");
    EXPECT_EQ(GameData::fCFBundleVersion, "");
}

TEST_F(HomeSceneTest, ScreenEventsSwitchTheCurrentScreen) {
    launch();
    engine.notices().post("event_mainlayer_start");
    EXPECT_EQ(HomeScene::fCurLayer, 1);
    EXPECT_TRUE(shown(GameLayer::_layer));
    EXPECT_FALSE(shown(MainTurnLayer::_layer));
    // The menu is parked three frame widths to the left, at x = -3240 for the 1080 wide frame.
    EXPECT_EQ(MainTurnLayer::_layer->position(), kiln::Point(-3 * 1080, 0));

    // This event is not a change of screen, so the board stays current.
    engine.notices().post("event_languagelayer_set");
    EXPECT_EQ(HomeScene::fCurLayer, 1);

    engine.notices().post("event_gamelayer_backto_main");
    EXPECT_EQ(HomeScene::fCurLayer, 0);
    EXPECT_TRUE(shown(MainTurnLayer::_layer));
    EXPECT_FALSE(shown(GameLayer::_layer));
}

TEST_F(HomeSceneTest, TheThemeEventColoursBothScreens) {
    launch();
    // The event carries no value, so the setting has to be in place before it is posted: 1 gives
    // black, 0 gives white.
    NonVolSettings::getInstance()->setdarkBright(1);
    engine.notices().post("event_gameoptionlayer_setbg");
    EXPECT_EQ(MainTurnLayer::_layer->color(), kiln::colors::black);
    EXPECT_EQ(GameLayer::_layer->color(), kiln::colors::black);
    NonVolSettings::getInstance()->setdarkBright(0);
    engine.notices().post("event_gameoptionlayer_setbg");
    EXPECT_EQ(GameLayer::_layer->color(), kiln::colors::white);
}

TEST_F(HomeSceneTest, BackOnTheMainMenuSavesADirtyRecordAndEnds) {
    launch();
    NonVolSettings::getInstance()->setHighestScores(1, 321);
    releaseBack();
    EXPECT_TRUE(engine.stage().hasEnded());
    EXPECT_FALSE(NonVolSettings::getInstance()->isDirty());
    auto stored = store().bytes(NonVolSettings::kStoreKey);
    ASSERT_TRUE(stored);
    // The launch has already stored a record, so its presence alone proves nothing; the score must
    // be in it. The low byte comes first: 321 is 65 + 1 * 256, so byte 12 holds 65 and byte 13
    // holds 1.
    EXPECT_EQ((*stored)[12] | ((*stored)[13] << 8), 321);
}

TEST_F(HomeSceneTest, BackOnTheBoardAndInTheSettingsSceneIsIgnored) {
    launch();
    engine.notices().post("event_mainlayer_start");
    releaseBack();
    EXPECT_FALSE(engine.stage().hasEnded());
    HomeScene::fCurLayer = 2;  // the settings scene
    releaseBack();
    EXPECT_FALSE(engine.stage().hasEnded());
    // Back to the menu's value, where the back key would end the app, so that the Menu key is
    // tried where ending is possible.
    HomeScene::fCurLayer = 0;
    engine.input().keyReleased(kiln::Key::Menu);
    EXPECT_FALSE(engine.stage().hasEnded()) << "only the back key ends";
}

struct ResumeCase {
    int playType;
    bool resumes;
};

class ResumeAtLaunch : public HomeSceneTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeAtLaunch, OnlyOnePlayerAndHardModeGamesResume) {
    storeUnfinishedGame(GetParam().playType);
    // The current screen is a static and outlives a test. A 1 left by an earlier resumed game
    // could otherwise pass for a resume in this one.
    HomeScene::fCurLayer = 0;
    launch();
    EXPECT_EQ(HomeScene::fCurLayer, GetParam().resumes ? 1 : 0);
    EXPECT_EQ(shown(GameLayer::_layer), GetParam().resumes);
    EXPECT_EQ(shown(MainTurnLayer::_layer), !GetParam().resumes);
    if (GetParam().resumes) {
        EXPECT_EQ(NonVolSettings::getInstance()->playType, GetParam().playType);
    }
    releaseBack();
    // A resumed game leaves the board current, where the back key does nothing; without a resume
    // the menu is current and the same key ends the app.
    EXPECT_EQ(engine.stage().hasEnded(), !GetParam().resumes)
        << "the back key works on the menu only";
}

INSTANTIATE_TEST_SUITE_P(Home, ResumeAtLaunch,
                         ::testing::Values(ResumeCase{0, false}, ResumeCase{1, true},
                                           ResumeCase{2, true}, ResumeCase{3, false}));

TEST_F(HomeSceneTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    launch();
    engine.enterBackground();
    EXPECT_FALSE(engine.stage().isLoopRunning());
    engine.enterForeground();
    EXPECT_TRUE(engine.stage().isLoopRunning());
    EXPECT_FALSE(NonVolSettings::getInstance()->isDirty());
}

TEST_F(HomeSceneTest, HostEventsReachTheMainMenu) {
    launch();
    int success = 0, fail = 0, reward = 0;
    engine.notices().subscribe(this, "event_android_playservice_login_success",
                               [&](kiln::RefCounted*) { ++success; });
    engine.notices().subscribe(this, "event_android_playservice_login_fail",
                               [&](kiln::RefCounted*) { ++fail; });
    // Adds 1 only when the event brings an object, so a delivery with a null payload would leave
    // the count at 0.
    engine.notices().subscribe(this, "event_adverlayer_reward",
                               [&](kiln::RefCounted* o) { reward += o != nullptr; });
    host_entry::signInResult(1);
    host_entry::signInResult(0);
    // Neither 0 nor 7 is the success code 1, so both count as failures, which makes two in all.
    host_entry::signInResult(7);
    host_entry::rewardedAdvertWatched(0);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 2);
    EXPECT_EQ(reward, 1) << "the reward event always carries an object";
    // The handlers hold references to this test's local counters, so they have to go before the
    // counters do.
    engine.notices().unsubscribeAll(this);
}

}  // namespace
}  // namespace quorvex::testing
