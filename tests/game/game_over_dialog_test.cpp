// The game-over dialog as a player meets it: the final score, the bookkeeping of the finished
// game, and the four buttons.
#include "screens/GameOverLayer.h"

// standard library
#include <cstring>
#include <map>
#include <string>
#include <vector>

// engine
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

// game
#include "data/NonVolSettings.h"
#include "services/AndroidGPG.h"
#include "services/HostBridge.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

constexpr const char* kClick = "computer-mouse-click-01.mp3";
constexpr const char* kReportEvent = "event_facebook_report_scores";
const kiln::Point kVeil{60, 60};  // far from every widget

// Builds the whole encoded message, so that tests can compare what the host received as plain
// strings, order included.
std::string leaderboardReport(int index, const std::string& score) {
    return HostBridge::encode("NDKupdateLeaderboard",
                              {{"NDKupdateLeaderboard_id", AndroidGPG::leaderboardID[index]},
                               {"NDKupdateLeaderboard_score", score}});
}

// The board: restarting is heard together with how far the dialog's own animation has got.
struct BoardStandIn : GameOverLayerDelegate {
    explicit BoardStandIn(std::vector<std::string>& calls) : log(calls) {}
    void gameover_Restart() override {
        GameOverLayer* dialog = GameOverLayer::sharedSettingsLayer();
        actionsAtRestart = dialog ? dialog->runningActionCount() : 0;
        log.push_back("gameover_Restart");
    }
    bool gameover_EndedByTheClock() const override { return false; }
    std::optional<model::Ended> gameover_Ended() const override {
        return model::Ended{model::End::Blocked, score, {}};
    }
    void gameover_BestStored(std::uint32_t best) override {
        log.push_back("gameover_BestStored " + std::to_string(best));
    }
    std::vector<std::string>& log;
    std::size_t actionsAtRestart = 0;
    std::uint32_t score = 0;  // the finished game's
};

class GameOverDialogTest : public GameTest, public HostChannel {
  protected:
    GameOverDialogTest() {
        useGameAssets();
        auto player = std::make_unique<kiln::SoundRecorder>();
        // The engine takes ownership of the player below; this raw pointer stays for reading the
        // sounds and is valid only as long as the engine keeps that player.
        sounds = player.get();
        engine.setSoundPlayer(std::move(player));
        HostBridge::setChannel(this);
        NonVolSettings::getInstance()->read();  // the fresh store: defaults
        engine.view().setFrameSize({1080, 1920});
        GameData::computeLayoutMetrics(1080, 1920);
        scene = kiln::Scene::create();
        engine.stage().runScene(scene);
        for (const char* name :
             {kReportEvent, "event_gamelayer_backto_main", "event_gamelayer_sharelink"})
            engine.notices().subscribe(this, name,
                                       [this, name](kiln::RefCounted*) { log.push_back(name); });
    }
    ~GameOverDialogTest() override {
        // The notices and the static bridge both hold a pointer to this fixture, so both must let
        // go of it before it is destroyed.
        engine.notices().unsubscribeAll(this);
        HostBridge::setChannel(nullptr);
    }
    // Requests to show the leaderboards are counted apart from the reports.
    void receive(const std::string& message) override {
        // Told apart by the method name in the encoded text, so host holds the reports alone and
        // can be compared as a whole.
        if (message.find(R"("calling_method_name":"NDKshowLeaderboard")") != std::string::npos)
            ++leaderboardsShown;
        else
            host.push_back(message);
    }

    // Opens the dialog as the board does at the end of a game or from its pause button.
    GameOverLayer* open() {
        GameOverLayer* dialog = GameOverLayer::sharedSettingsLayer(&board);
        if (!dialog->parent()) scene->addChild(dialog, 122, 203);
        return dialog;
    }
    GameOverLayer* openAndSettle() {
        GameOverLayer* dialog = open();
        seconds(0.6);
        engine.frame(kFrame);
        return dialog;
    }
    static kiln::Widget* widget(GameOverLayer* dialog, const char* name) {
        auto* root = static_cast<kiln::Widget*>(dialog->childByTag(GameOverLayer::kLayoutTag));
        return kiln::childWidget(root, name);
    }
    void tap(GameOverLayer* dialog, const char* name) { tapWidget(widget(dialog, name)); }
    std::vector<std::string> played() const { return sounds->playedFiles(); }
    NonVolRecord stored() { return storedRecord(store()); }
    // The settings as they are when a game of this play type ends with this score.
    void endGame(int playType, std::int32_t best, std::uint32_t score) {
        NonVolSettings* settings = NonVolSettings::getInstance();
        settings->setPlayType(playType);
        if (playType >= 0 && playType < 4) settings->setHighestScores(playType, best);
        settings->setRestoreGame(kGameStored);  // the game was stored as unfinished while it ran
        settings->write();
        board.score = score;
    }

    kiln::SoundRecorder* sounds = nullptr;
    kiln::Scene* scene = nullptr;
    std::vector<std::string> log;   // delegate calls and posted events, in order
    std::vector<std::string> host;  // messages to the host
    int leaderboardsShown = 0;
    BoardStandIn board{log};
};

// The play type, best and score set up the finished game; the font, the share offer and the new
// best are what the dialog should make of it.
struct BookkeepingCase {
    const char* name;
    int playType;
    std::int32_t best;
    std::uint32_t score;
    const char* font;
    bool shareOffered;
    bool newBest;
};

class Bookkeeping : public GameOverDialogTest,
                    public ::testing::WithParamInterface<BookkeepingCase> {};

TEST_P(Bookkeeping, CountsTheGameStoresANewBestAndReportsIt) {
    const BookkeepingCase& c = GetParam();
    endGame(c.playType, c.best, c.score);
    // Read before the dialog opens, because opening it is what counts the game.
    const std::int32_t playTimes = NonVolSettings::getInstance()->playTimes;

    GameOverLayer* dialog = openAndSettle();

    EXPECT_EQ(dialog->scoreLabel()->text(), std::to_string(c.score));
    EXPECT_EQ(dialog->scoreLabel()->fontFile(), c.font);
    kiln::Widget* share = widget(dialog, "Button_share");
    EXPECT_EQ(share->isVisible(), c.shareOffered);
    EXPECT_EQ(share->isEnabled(), c.shareOffered);

    const NonVolSettings* settings = NonVolSettings::getInstance();
    // Not dirty means that the dialog has already written its changes, so the stored record read
    // next is complete.
    EXPECT_FALSE(settings->isDirty());
    const NonVolRecord record = stored();
    EXPECT_EQ(record.playTimes, playTimes + 1);
    EXPECT_EQ(record.restoreGame, kNoStoredGame) << "no unfinished game is stored any more";
    // The number of games played is reported first, for every finished game. A new best follows on
    // the leaderboard whose index is the play type: 250 points in type 2 go to leaderboardID[2].
    std::vector<std::string> reports{
        leaderboardReport(AndroidGPG::kGamesPlayedIndex, std::to_string(playTimes + 1))};
    if (c.newBest) reports.push_back(leaderboardReport(c.playType, std::to_string(c.score)));
    EXPECT_EQ(host, reports);
    // The same range as in endGame. Without it, type 7 would index past the four best scores
    // below.
    const bool hasBest = c.playType >= 0 && c.playType < 4;
    if (hasBest) {
        // The higher of the two remains: 250 against 100 stores 250, while 120 against 500 leaves
        // 500.
        const std::int32_t best = c.newBest ? static_cast<std::int32_t>(c.score) : c.best;
        EXPECT_EQ(record.highestScores[c.playType], best);
        EXPECT_EQ(dialog->bestLabel()->text(), "Best: " + std::to_string(best));
    }
    EXPECT_EQ(dialog->bestLabel()->isVisible(), hasBest);
    EXPECT_EQ(dialog->newBestBadge()->isVisible(), c.newBest);
    EXPECT_EQ(dialog->newBestLabel()->isVisible(), c.newBest);
    // The event is posted before the delegate is told, and the log keeps that order.
    const std::vector<std::string> told{kReportEvent,
                                        "gameover_BestStored " + std::to_string(c.score)};
    EXPECT_EQ(log, c.newBest ? told : std::vector<std::string>{}) << "the board hears a new best";
    EXPECT_TRUE(played().empty()) << "the dialog opens silently";
}

// A best must be exceeded, not just reached: 0 against 0 and 300 against 300 set no new best, 40
// against 0 does. Sharing is offered for play type 1 alone, so type 3 and type 7 show the
// one-player font but no share button.
INSTANTIATE_TEST_SUITE_P(
    GameOver, Bookkeeping,
    ::testing::Values(
        BookkeepingCase{"OnePlayerZeroPoints", 1, 0, 0, "1player.fnt", true, false},
        BookkeepingCase{"HardModeBeatsTheBest", 2, 100, 250, "2player.fnt", false, true},
        BookkeepingCase{"TimePlayBelowTheBest", 0, 500, 120, "timeplay.fnt", false, false},
        BookkeepingCase{"EqualScoreIsNoNewBest", 1, 300, 300, "1player.fnt", true, false},
        BookkeepingCase{"FirstOnePlayerPoints", 1, 0, 40, "1player.fnt", true, true},
        // A negative best, compared unsigned, is above every score.
        BookkeepingCase{"NegativeBestIsNeverBeaten", 1, -1, 4000, "1player.fnt", true, false},
        // Play types that no mode sets fall back to the one-player font.
        BookkeepingCase{"UnusedPlayTypeThree", 3, 0, 70, "1player.fnt", false, true},
        BookkeepingCase{"PlayTypeWithoutABestEntry", 7, 0, 70, "1player.fnt", false, false}),
    [](const auto& param) { return std::string(param.param.name); });

class Reopening : public GameOverDialogTest {};

// The board's pause button reopens the dialog over a finished game: it shows the same result
// and counts nothing again, until a new game has started.
TEST_F(Reopening, ShowsTheSameResultAndCountsTheGameOnce) {
    endGame(1, 100, 250);
    openAndSettle();
    const std::vector<std::string> firstHost = host, firstLog = log;
    const NonVolRecord first = stored();
    ASSERT_EQ(first.playTimes, 1);
    ASSERT_EQ(first.highestScores[1], 250);

    for (int reopen = 0; reopen < 2; ++reopen) {
        GameOverLayer* dialog = GameOverLayer::sharedSettingsLayer();
        ASSERT_NE(dialog, nullptr);
        tapAt(kVeil);
        seconds(0.3);
        ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "closed";
        openAndSettle();
        EXPECT_EQ(GameOverLayer::sharedSettingsLayer()->scoreLabel()->text(), "250");
        EXPECT_TRUE(GameOverLayer::sharedSettingsLayer()->newBestBadge()->isVisible())
            << "the game set the best, however often its result is seen";
        EXPECT_EQ(stored().playTimes, 1) << "reopening counted the game again";
        EXPECT_EQ(host, firstHost) << "reopening reported again";
        EXPECT_EQ(log, firstLog);
    }

    // A new game ends: the next dialog counts it.
    tapAt(kVeil);
    seconds(0.3);
    GameData::fgameRecorded = false;
    board.score = 40;
    openAndSettle();
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer()->scoreLabel()->text(), "40");
    EXPECT_FALSE(GameOverLayer::sharedSettingsLayer()->newBestBadge()->isVisible());
    EXPECT_EQ(stored().playTimes, 2);
    ASSERT_EQ(host.size(), firstHost.size() + 1);
    EXPECT_EQ(host.back(), leaderboardReport(AndroidGPG::kGamesPlayedIndex, "2"));
    EXPECT_TRUE(GameData::fgameRecorded);
    EXPECT_EQ(leaderboardsShown, 0);
}

TEST_F(GameOverDialogTest, AVeilTouchDuringThePopInLeavesItOpenAndALaterOneClosesIt) {
    GameOverLayer* dialog = open();
    // At 0.1 s the tap starts a 0.3 s shrink that ends at 0.4 s, before the pop-in is over at 0.6
    // s. The dialog is not yet shown at that point and so is not removed, and the pop-in carries
    // it to full scale.
    seconds(0.1);
    tapAt(kVeil);
    seconds(0.6);
    EXPECT_EQ(dialog->parent(), scene);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_FLOAT_EQ(dialog->scale(), 1.0f);

    tapAt(kVeil);
    seconds(0.3);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_TRUE(played().empty()) << "the veil makes no sound";
    EXPECT_TRUE(log.empty());
}

TEST_F(GameOverDialogTest, RestartReachesTheBoardBeforeTheDialogStartsToShrink) {
    GameOverLayer* dialog = openAndSettle();
    // With nothing running beforehand, any action counted inside gameover_Restart could only be
    // the shrink-away.
    ASSERT_EQ(dialog->runningActionCount(), 0u);
    tap(dialog, "Button_restart");
    EXPECT_EQ(log, std::vector<std::string>{"gameover_Restart"});
    EXPECT_EQ(board.actionsAtRestart, 0u) << "the shrink-away had already started";
    EXPECT_LT(dialog->scale(), 1.0f) << "then it shrinks";
    EXPECT_EQ(played(), std::vector<std::string>{kClick});
    seconds(0.3);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
}

// The log lists the events expected from the tap. It is empty for the trophy because its request
// to the host is counted in leaderboardsShown instead.
struct ButtonCase {
    const char* button;
    std::vector<std::string> log;
    bool staysOpen;
};

class Buttons : public GameOverDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, ClickThenActAndCloseUnlessSharing) {
    GameOverLayer* dialog = openAndSettle();
    tap(dialog, GetParam().button);
    // Opening the dialog without a new best logs nothing, so the whole log can be compared with
    // the button's own event.
    EXPECT_EQ(log, GetParam().log);
    EXPECT_EQ(played(), std::vector<std::string>{kClick});
    seconds(0.3);
    // After 0.3 s a closing dialog has shrunk away and its instance is null; the share button
    // leaves it open.
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer() != nullptr, GetParam().staysOpen);
}

INSTANTIATE_TEST_SUITE_P(
    GameOver, Buttons,
    ::testing::Values(ButtonCase{"Button_home", {"event_gamelayer_backto_main"}, false},
                      // the leaderboards open over the result, which is there when they close
                      ButtonCase{"Button_trophy", {}, true},
                      ButtonCase{"Button_share", {"event_gamelayer_sharelink"}, true}),
    [](const auto& param) { return std::string(param.param.button); });

class GameOverPlacement : public GameOverDialogTest, public ::testing::WithParamInterface<int> {};

// At 1080 x 1920 the layout is raised by 1920 x 0.5 x (1.875 - 1.40625) / 1.875 = 240, in
// landscape too, where the board's layer it lies on shows as the portrait column.
TEST_P(GameOverPlacement, WidgetsSitAtTheLayoutPositionsRaisedInEveryOrientation) {
    GameData::forientation = GetParam();
    GameOverLayer* dialog = openAndSettle();

    std::map<std::string, kiln::Point> authored;
    kiln::Widget* layout = kiln::loadLayout(GameOverLayer::kLayoutFile);
    for (kiln::Node* child : layout->children()) authored[child->name()] = child->position();

    const float w = GameData::fScaleFactorW;
    const float raise = 240.f;
    for (const char* name : {"Button_restart", "Button_home", "Button_trophy", "Image_scorebg",
                             "AtlasLabel_score", "Button_share"}) {
        const kiln::Point at = widget(dialog, name)->position();
        EXPECT_NEAR(at.x, authored[name].x * w, 1e-3) << name;
        EXPECT_NEAR(at.y, authored[name].y * w + raise, 1e-3) << name;
    }
    EXPECT_FALSE(widget(dialog, "AtlasLabel_score")->isVisible());
    EXPECT_EQ(dialog->scoreLabel()->position(), widget(dialog, "AtlasLabel_score")->position());
    EXPECT_FLOAT_EQ(dialog->scoreLabel()->scale(), 0.5f * w);
    EXPECT_EQ(dialog->scoreLabel()->parent(), dialog);
}

INSTANTIATE_TEST_SUITE_P(GameOver, GameOverPlacement, ::testing::Values(1, 3));

}  // namespace
}  // namespace quorvex::testing
