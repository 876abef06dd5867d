// The main menu as a player uses it: swipes and taps on the carousel, the best score, sign-in.
#include "screens/MainTurnLayer.h"

// standard library
#include <string>
#include <vector>

// game
#include "app/AppDelegate.h"
#include "app/HomeScene.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "services/HostBridge.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Launches the whole app against a fake host channel and plays the menu through raw touches,
// stepping frames so that the carousel can come to rest between actions. Host messages and the
// score-report notice go into one log, in the order they arrive, while game starts are counted
// apart. Item, slot and play type are three different numbers: items keep their play type and move
// from slot to slot, and slots() turns their tags back into a list with the front first.
constexpr double kFrame = 1.0 / 60;

class MainMenuTest : public GameTest, public HostChannel {
  protected:
    MainMenuTest() {
        // The channel has to be in place before launch, as the sign-in request goes out during it
        // and is expected as log[0].
        HostBridge::setChannel(this);
        engine.view().setFrameSize({1080, 1920});
        EXPECT_TRUE(engine.launch(app));
        host_entry::orientationChanged(1);
        // A static of the scene, so it outlives a test; a 1 left by an earlier started game could
        // make the later check for 1 pass by itself.
        HomeScene::fCurLayer = 0;
        // Kept in the same log as the host messages, so that a test can check its place between
        // two leaderboard updates.
        engine.notices().subscribe(this, "event_facebook_report_scores", [this](kiln::RefCounted*) {
            log.push_back("event_facebook_report_scores");
        });
        engine.notices().subscribe(this, "event_mainlayer_start",
                                   [this](kiln::RefCounted*) { ++starts; });
        settle();
    }
    ~MainMenuTest() override {
        // The handlers capture this and the channel points at this object, so both are taken away
        // before it is gone.
        engine.notices().unsubscribeAll(this);
        HostBridge::setChannel(nullptr);
    }
    void receive(const std::string& message) override { log.push_back(message); }

    MainTurnLayer& menu() { return HomeScene::instance()->mainLayer(); }
    void settle() {
        // 30 frames at 1/60 s give the animations half a second.
        for (int i = 0; i < 30; ++i) engine.frame(kFrame);
    }
    // A finger from a to b in ten moves, one frame apart, then lifted.
    void swipe(kiln::Point a, kiln::Point b) {
        engine.input().touchBegan(0, a);
        for (int k = 1; k <= 10; ++k) {
            engine.input().touchMoved(0, a + (b - a) * (k / 10.f));
            engine.frame(kFrame);
        }
        engine.input().touchEnded(0, b);
        settle();
    }
    void tap(kiln::Point p) {
        engine.input().touchBegan(0, p);
        engine.frame(kFrame);
        engine.input().touchEnded(0, p);
        settle();
    }
    // The play type of the item in each slot, front first.
    std::vector<int> slots() {
        // Indexed by item: item 0 is one player (1), item 1 hard mode (2) and item 2 time play
        // (0).
        static const int playTypes[] = {1, 2, 0};
        // A slot that no item's tag names stays -1 and fails the comparison.
        std::vector<int> bySlot(3, -1);
        for (int i = 0; i < 3; ++i)
            bySlot[menu().item(i)->tag() - MainTurnLayer::kSlotTag] = playTypes[i];
        return bySlot;
    }
    void expectFrontShown(int playType) {
        // Indexed by play type, unlike the items: hard mode, type 2, uses 2player.fnt.
        static const char* fonts[] = {"timeplay.fnt", "1player.fnt", "2player.fnt"};
        EXPECT_EQ(NonVolSettings::getInstance()->playType, playType);
        EXPECT_EQ(menu().highestScoresLabel()->fontFile(), fonts[playType]);
        EXPECT_EQ(menu().highestScoresLabel()->text(),
                  std::to_string(NonVolSettings::getInstance()->highestScores[playType]));
    }
    void setBest(std::vector<int> scores) {
        for (int i = 0; i < 4; ++i) NonVolSettings::getInstance()->setHighestScores(i, scores[i]);
    }

    AppDelegate app{QX_ASSET_DIR};
    std::vector<std::string> log;
    int starts = 0;
    const kiln::Point centre{540, 1000};
};

TEST_F(MainMenuTest, OnePlayerStartsInFrontWithItsBestScore) {
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 0}));
    expectFrontShown(1);
    EXPECT_EQ(menu().item(0)->localZOrder(), 3);
    EXPECT_EQ(menu().item(0)->opacity(), 255);
    EXPECT_EQ(menu().item(1)->opacity(), 155);
    EXPECT_GT(menu().slotPosition(1).x, 540) << "slot 1 is right of centre";
    EXPECT_LT(menu().slotPosition(2).x, 540);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find(R"("calling_method_name":"NDKlogin")"), std::string::npos)
        << "signs in at launch";
}

struct SwipeCase {
    const char* label;
    float dx;
    std::vector<int> expectedSlots;
};

class CarouselSwipe : public MainMenuTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(CarouselSwipe, TurnsByAtMostOneStep) {
    // A different best for each play type, so the label's number shows which item is in front.
    setBest({30, 40, 50, 0});
    // The threshold lies above 100 and at most at 108, a tenth of the 1080 width; the 10 upwards
    // shows that a slightly slanted finger still counts.
    swipe(centre, centre + kiln::Point(GetParam().dx, 10));
    EXPECT_EQ(slots(), GetParam().expectedSlots) << GetParam().label;
    expectFrontShown(GetParam().expectedSlots[0]);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(menu().item(0)->position(),
              menu().slotPosition(menu().item(0)->tag() - MainTurnLayer::kSlotTag));
}

// A swipe right takes the item in slot 2 to the front and the front one to slot 1: {1, 2, 0}
// becomes {0, 1, 2}. Left goes the other way round.
INSTANTIATE_TEST_SUITE_P(
    Menu, CarouselSwipe,
    ::testing::Values(
        SwipeCase{"right by 0.1 W brings slot 2 (time play) to the front", 108, {0, 1, 2}},
        SwipeCase{"left by 0.1 W brings slot 1 (hard mode) to the front", -108, {2, 0, 1}},
        SwipeCase{"a long swipe right still turns one step", 900, {0, 1, 2}},
        SwipeCase{"a short move ending elsewhere turns nothing", 100, {1, 2, 0}},
        SwipeCase{"a short move left turns nothing", -60, {1, 2, 0}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(MainMenuTest, TappingASideItemBringsItToTheFrontAndTappingTheFrontStartsIt) {
    tap(menu().slotPosition(1));  // hard mode, on the right
    EXPECT_EQ(slots(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(starts, 0);
    expectFrontShown(2);

    tap(menu().slotPosition(2));  // now one player, on the left
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 0}));
    expectFrontShown(1);

    tap(menu().slotPosition(0));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(HomeScene::fCurLayer, 1) << "the home scene started the game";
    EXPECT_EQ(NonVolSettings::getInstance()->playType, 1);
    EXPECT_FALSE(NonVolSettings::getInstance()->isDirty());
}

TEST_F(MainMenuTest, SignInReportsEachPositiveBestScoreAndPostsTheSocialReportAfterOnePlayer) {
    // Indexed by play type: time play has 0 and is passed over, one player's 500 is followed by
    // the notice, and hard mode's 120 comes last.
    setBest({0, 500, 120, 0});
    log.clear();
    menu().GameCenterLogin(1);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(
        log[0].find(
            R"("NDKupdateLeaderboard_id":"qvx_leaderboard_one_player","NDKupdateLeaderboard_score":"500")"),
        std::string::npos);
    EXPECT_EQ(log[1], "event_facebook_report_scores");
    EXPECT_NE(
        log[2].find(
            R"("NDKupdateLeaderboard_id":"qvx_leaderboard_hard_mode","NDKupdateLeaderboard_score":"120")"),
        std::string::npos);

    setBest({0, 120, 0, 0});
    log.clear();
    menu().GameCenterLogin(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find(R"("NDKupdateLeaderboard_score":"120")"), std::string::npos);
    EXPECT_EQ(log[1], "event_facebook_report_scores");

    setBest({0, 0, 0, 0});
    log.clear();
    menu().GameCenterLogin(0);
    EXPECT_TRUE(log.empty());
}

TEST_F(MainMenuTest, TheSignInResultEventsReachTheMenuAndARewardAddsAHeartWithoutSaving) {
    setBest({7, 0, 0, 0});
    // Written first so that the record is clean and the dirty flag at the end can come from the
    // heart alone.
    NonVolSettings::getInstance()->write();
    log.clear();
    host_entry::signInResult(1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(R"("NDKupdateLeaderboard_score":"7")"), std::string::npos);

    const int hearts = NonVolSettings::getInstance()->hearts;
    host_entry::rewardedAdvertWatched(0);
    EXPECT_EQ(NonVolSettings::getInstance()->hearts, hearts + 1);
    EXPECT_TRUE(NonVolSettings::getInstance()->isDirty()) << "kept for the next write";
}

TEST_F(MainMenuTest, TheRateSignInAndSettingsButtonsSendTheirRequests) {
    int settingsEvents = 0;
    engine.notices().subscribe(this, "event_mainlayer_settingscene",
                               [&](kiln::RefCounted*) { ++settingsEvents; });
    // placed by the menu's portrait layout at 1080 x 1920: rate at (W/2, 0.9 H); settings at
    // 0.6 W and sign-in at 0.4 W, both half the settings button's height plus fgap above the bottom
    const float settingsHalf = 320 * 0.42f * 1.40625f * 0.7f / 2;
    // 66.15 + 56.25 = 122.4 above the bottom edge.
    const float bottomRow = settingsHalf + 40 * 1.40625f;
    log.clear();
    tap({540, 1728});
    tap({432, bottomRow});
    tap({648, bottomRow});
    // The settings button posts a notice and sends the host nothing, so three taps leave two
    // messages.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find(R"("calling_method_name":"NDKrateapp")"), std::string::npos);
    EXPECT_NE(log[1].find(R"("calling_method_name":"NDKlogin")"), std::string::npos);
    EXPECT_EQ(settingsEvents, 1);
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 0})) << "button taps do not turn the carousel";
}

}  // namespace
}  // namespace quorvex::testing
