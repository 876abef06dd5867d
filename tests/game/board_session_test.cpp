// A session on the board: pause and resume, the options and game-over dialogs opened from it, the
// theme, the banner, and the main menu kept out of reach behind the board.
#include "BoardFixture.h"

// standard library
#include <string>
#include <vector>

// game
#include "screens/GameOptionLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/MainTurnLayer.h"

namespace quorvex::testing {
namespace {

class BoardSessionDialogs : public BoardSessionTest {
  protected:
    // Pauses and waits for the options dialog's pop-in to end.
    GameOptionLayer* pause() {
        tapPause();
        seconds(0.7);
        return GameOptionLayer::sharedSettingsLayer();
    }
    static bool boardShown() { return GameLayer::_layer->position() == kiln::Point(0, 0); }
    static bool menuHidden() {
        return MainTurnLayer::_layer->position() == kiln::Point(-3 * GameData::SCREEN_WIDTH, 0);
    }
    static std::string clock() { return GameLayer::ftimePlaycountdownLbl->text(); }
    static int clockSeconds() {
        const std::string text = clock();
        const auto colon = text.find(':');
        return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
    }
    static bool dialogOpen() {
        return GameOptionLayer::sharedSettingsLayer() || GameOverLayer::sharedSettingsLayer();
    }
    // Lets the game run; returns the seconds of it during which no dialog covered the board.
    double uncovered(double s) {
        double free = 0;
        for (int frame = 0; frame < static_cast<int>(s * 60 + 0.5); ++frame) {
            if (!dialogOpen()) free += kFrame;
            frames(1);
        }
        return free;
    }
};

// --- pause --------------------------------------------------------------------------------------

TEST_F(BoardSessionDialogs, PauseFreezesTheClockAndTheVeilResumesFromTheSameSecond) {
    launch();
    start(kTimePlay);
    seconds(1.6);  // two ticks
    ASSERT_EQ(clock(), "1:58");
    ASSERT_NE(pause(), nullptr);
    seconds(5);
    EXPECT_EQ(clock(), "1:58");
    tapAt(kVeil);
    seconds(0.4);
    EXPECT_EQ(GameOptionLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(clock(), "1:58");
    seconds(0.9);  // the rest of the second, from where the dialog left the board
    EXPECT_EQ(clock(), "1:57");
}

struct VeilTapCase {
    const char* name;
    double afterPause;  // seconds into the dialog's 0.6 s pop-in
    bool staysOpen;     // the shrink ends before the pop-in
};

class VeilTapDuringThePopIn : public BoardSessionDialogs,
                              public ::testing::WithParamInterface<VeilTapCase> {};

// A tap early in the pop-in leaves the dialog open, a later one closes it when its shrink ends;
// either way the clock stands still for as long as the dialog covers the board, and runs on
// once it is gone.
TEST_P(VeilTapDuringThePopIn, TheClockRunsOnlyOnceTheDialogHasGone) {
    launch();
    start(kTimePlay);
    seconds(2.6);
    const int atPause = clockSeconds();
    tapPause();
    seconds(GetParam().afterPause);
    tapAt(kVeil);
    for (int frame = 0; frame < 3 * 60 && dialogOpen(); ++frame) {
        ASSERT_EQ(clockSeconds(), atPause) << "frame " << frame;
        frames(1);
    }
    EXPECT_EQ(dialogOpen(), GetParam().staysOpen);
    if (GetParam().staysOpen) {
        tapAt(kVeil);  // the pop-in is over: this one closes it
        for (int frame = 0; frame < 60 && dialogOpen(); ++frame) {
            ASSERT_EQ(clockSeconds(), atPause) << "frame " << frame;
            frames(1);
        }
    }
    ASSERT_FALSE(dialogOpen());
    EXPECT_EQ(clockSeconds(), atPause);
    seconds(1);
    EXPECT_EQ(clockSeconds(), atPause - 1) << "running again";
}

INSTANTIATE_TEST_SUITE_P(Board, VeilTapDuringThePopIn,
                         ::testing::Values(VeilTapCase{"Early", 0.2, true},
                                           VeilTapCase{"Late", 0.4, false}),
                         [](const auto& test) { return test.param.name; });

// Every moment of play counts once: a pause keeps the part of the second already run, so quick
// pauses neither stop the clock nor speed it up.
TEST_F(BoardSessionDialogs, QuickPausesNeitherLoseNorGainTime) {
    launch();
    start(kTimePlay);
    double played = 0.4;  // the start's slide-in
    for (int cycle = 0; cycle < 20; ++cycle) {
        played += uncovered(0.45);
        tapPause();
        played += uncovered(0.65);
        tapAt(kVeil);
        played += uncovered(0.3);
    }
    EXPECT_NEAR(120 - clockSeconds(), played, 1.0) << "clock " << clock();
}

// --- the score label when its count-up is cut off -----------------------------------------------

// Time play's pause stops the count-up with the clock; the label then shows the score itself.
TEST_F(BoardSessionDialogs, APauseRightAfterAMoveInTimePlayShowsTheWholeScore) {
    launch();
    start(kTimePlay);
    setBoard(kEmptyBoard);
    offer({3, -1, -1});
    place(0, 4, 4);
    tapPause();
    seconds(0.7);
    ASSERT_NE(GameOptionLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "4");
}

// The end found right after a delivery stops the count-up of the move that emptied the tray.
TEST_F(BoardSessionDialogs, AGameEndedAtTheDeliveryAfterAMoveShowsTheWholeScore) {
    launch();
    start(kOnePlayer);
    setBoard(singleHoles());
    offer({0, -1, -1});
    place(0, 0, 0);
    ASSERT_TRUE(GameLayer::fgameover()) << "the new set fits nowhere";
    seconds(1);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "1");
    EXPECT_EQ(GameLayer::score(), 1u);
}

// --- the options dialog through the board -------------------------------------------------------

TEST_F(BoardSessionDialogs, TheThemeRepaintsEmptyCellsAtOnceAndLinesClearedLaterTakeItToo) {
    launch();
    start(kOnePlayer);
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", ".....#....", "#########."});
    GameOptionLayer* options = pause();
    ASSERT_NE(options, nullptr);
    tapWidget(dialogWidget(options, "Button_bright"));
    EXPECT_EQ(record().darkBright, 1);
    EXPECT_EQ(GameLayer::_layer->color(), kiln::colors::black);
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(shownPicture(column, row),
                      rules::isOccupied(tag(column, row)) ? "1x1.png" : "1x1bg_dark.png")
                << column << "," << row;
    tapAt(kVeil);
    seconds(0.4);

    offer({0, 0, 0});
    place(0, 9, 0);  // fills row 0
    seconds(0.5);
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(shownPicture(column, 0), "1x1bg_dark.png") << column;
    EXPECT_EQ(shownPicture(5, 1), "1x1.png");
    EXPECT_EQ(shownPicture(4, 1), "1x1bg_dark.png");
}

struct SoundCase {
    std::int32_t voiceEnable;  // before the tap
    const char* button;        // the one shown for it
    int clicks;                // heard from the tap
};

class SoundSwitch : public BoardSessionDialogs, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSwitch, TheClickFollowsTheOldSettingAndTheNextTheNewOne) {
    launch();
    record().setVoiceEnable(GetParam().voiceEnable);
    start(kOnePlayer);
    GameOptionLayer* options = pause();
    ASSERT_NE(options, nullptr);
    forgetSounds();
    tapWidget(dialogWidget(options, GetParam().button));
    EXPECT_EQ(soundCount(kClick), GetParam().clicks);
    EXPECT_EQ(record().voiceEnable, GetParam().voiceEnable == 0 ? 1 : 0);
    EXPECT_FALSE(record().isDirty()) << "written at once";
    forgetSounds();
    tapAt(kVeil);
    EXPECT_EQ(soundCount(kClick), 1 - GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Board, SoundSwitch,
                         ::testing::Values(SoundCase{0, "Button_voice_on", 1},
                                           SoundCase{1, "Button_voice_off", 0}),
                         [](const auto& test) {
                             return test.param.clicks ? "SoundOn" : "SoundOff";
                         });

TEST_F(BoardSessionDialogs, TheOptionsHomeButtonGoesBackToTheMenuAndHidesTheBanner) {
    launch();
    start(kOnePlayer);
    host.clear();
    leaveByHomeButton();
    EXPECT_EQ(HomeScene::fCurLayer, 0);
    EXPECT_FALSE(boardShown());
    EXPECT_EQ(MainTurnLayer::_layer->position(), kiln::Point(0, 0));
    EXPECT_EQ(hostMessages("NDKhideBanner"), 1);
    EXPECT_EQ(GameOptionLayer::sharedSettingsLayer(), nullptr);
}

TEST_F(BoardSessionDialogs, EveryShowOfTheBoardShowsTheBanner) {
    launch();
    host.clear();
    start(kOnePlayer);
    EXPECT_EQ(hostMessages("NDKshowBanner"), 1);
    leaveByHomeButton();
    start(kHardMode);
    EXPECT_EQ(hostMessages("NDKshowBanner"), 2);
}

// --- the game-over dialog through the board -----------------------------------------------------

TEST_F(BoardSessionDialogs, RestartMakesANewGameBeforeTheResultShrinksAndKeepsTheBanner) {
    launch();
    start(kOnePlayer);
    endByBlockedBoard();
    seconds(0.7);
    GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(result, nullptr);
    host.clear();
    tapWidget(dialogWidget(result, "Button_restart"));
    ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), result) << "still shrinking";
    EXPECT_GT(result->scale(), 0.9f);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "0");
    EXPECT_FALSE(GameLayer::fgameover());
    ASSERT_EQ(GameLayer::fgroupBoxeslist.size(), 3u);
    for (unsigned code : GameLayer::fgroupBoxeslist)
        EXPECT_FALSE(GameLayer::fpgroupbox[rules::slotOf(code)]->fmoveDisabled) << code;
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row) EXPECT_EQ(tag(column, row), rules::kEmptyCode);
    seconds(0.3);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_TRUE(boardShown());
    EXPECT_EQ(hostMessages("NDKhideBanner"), 0);
}

// A finished game is counted when it ends; seeing its result again counts nothing.
TEST_F(BoardSessionDialogs, TheResultReopenedFromPauseCountsNothingAgain) {
    launch();
    start(kOnePlayer);
    host.clear();
    const int played = record().playTimes;
    endByBlockedBoard();
    seconds(0.7);
    EXPECT_EQ(record().playTimes, played + 1);
    const int reports = hostMessages("NDKupdateLeaderboard");
    EXPECT_EQ(reports, 2) << "games played and the new best";
    tapAt(kVeil);
    seconds(0.4);
    ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);

    tapPause();
    GameOverLayer* again = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GameOptionLayer::sharedSettingsLayer(), nullptr);
    seconds(0.7);
    EXPECT_EQ(again->scoreLabel()->text(), "1");
    EXPECT_EQ(record().playTimes, played + 1);
    EXPECT_EQ(hostMessages("NDKupdateLeaderboard"), reports);
}

class ShareButton : public BoardSessionDialogs, public ::testing::WithParamInterface<int> {};

TEST_P(ShareButton, IsOfferedInOnePlayerOnly) {
    launch();
    start(GetParam());
    endByBlockedBoard();
    GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(result, nullptr);
    auto* share = static_cast<kiln::Button*>(dialogWidget(result, "Button_share"));
    EXPECT_EQ(share->isVisible(), GetParam() == 1);
    EXPECT_EQ(share->isEnabled(), GetParam() == 1);
}

INSTANTIATE_TEST_SUITE_P(Board, ShareButton, ::testing::Values(0, 1, 2));

// --- the main menu behind the board -------------------------------------------------------------

// Where the menu's buttons and its front mode would be if the menu were shown.
std::vector<kiln::Point> menuSpots() {
    std::vector<kiln::Point> spots{HomeScene::instance()->mainLayer().slotPosition(0)};
    for (kiln::Node* child : MainTurnLayer::_layer->children())
        if (dynamic_cast<kiln::Button*>(child)) {
            const kiln::Rect box = child->boundingBox();
            spots.push_back({box.midX(), box.midY()});
        }
    return spots;
}

// A hard-mode game with a few single squares, stored as the record keeps an unfinished game.
void storeHardModeGame() {
    NonVolSettings stored;
    stored.read();
    stored.setPlayType(kHardMode);
    stored.setGamePlayType(2);
    stored.setRestoreGame(kGameStored);
    for (int i = 0; i < rules::kCellCount; ++i)
        stored.setRestoreGroupID(i, i % 9 == 0 ? 0 : rules::kEmptyCode);
    stored.write();
}

class MenuBehindTheBoard : public BoardSessionDialogs, public ::testing::WithParamInterface<bool> {
  protected:
    MenuBehindTheBoard() {
        for (const char* name : {"event_mainlayer_settingscene", "event_mainlayer_start"})
            engine.notices().subscribe(this, name,
                                       [this, name](kiln::RefCounted*) { posted.push_back(name); });
    }
    ~MenuBehindTheBoard() override { engine.notices().unsubscribeAll(this); }

    std::vector<std::string> posted;
};

// A turn of the device during a hard-mode game (started from the menu, or resumed at launch)
// leaves the menu hidden, and taps where its buttons would be reach none of them.
TEST_P(MenuBehindTheBoard, StaysHiddenAndDeafAfterAnOrientationChange) {
    const bool resumed = GetParam();
    if (resumed) storeHardModeGame();
    launch();  // the host reports the orientation once the view exists
    if (!resumed) start(kHardMode);
    ASSERT_EQ(HomeScene::fCurLayer, 1);
    ASSERT_EQ(record().playType, 2);
    host_entry::orientationChanged(1);
    frames(1);
    EXPECT_TRUE(menuHidden());
    EXPECT_TRUE(boardShown());

    const rules::Cells before = GameLayer::cells();
    host.clear();
    posted.clear();
    for (kiln::Point spot : menuSpots()) {
        tapAt(spot);
        seconds(0.7);
        if (GameOptionLayer::sharedSettingsLayer()) {  // the spot was on the pause button
            tapAt(kVeil);
            seconds(0.4);
        }
    }
    EXPECT_TRUE(host.empty()) << host.front();
    EXPECT_TRUE(posted.empty()) << posted.front();
    EXPECT_EQ(HomeScene::fCurLayer, 1);
    EXPECT_TRUE(menuHidden());
    EXPECT_EQ(GameLayer::cells(), before);
}

INSTANTIATE_TEST_SUITE_P(Board, MenuBehindTheBoard, ::testing::Bool(), [](const auto& test) {
    return test.param ? "ResumedAtLaunch" : "StartedFromTheMenu";
});

}  // namespace
}  // namespace quorvex::testing
