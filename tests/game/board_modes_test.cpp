// The three modes as a player meets them: time play's clock and its two ends, hard mode's prefill
// and bonus, and what the other modes do instead.
#include "BoardFixture.h"

// standard library
#include <string>

// game
#include "screens/GameOptionLayer.h"
#include "screens/GameOverLayer.h"
#include "services/AndroidGPG.h"

namespace quorvex::testing {
namespace {

class BoardModesTest : public BoardSessionTest {
  protected:
    static std::string clock() { return GameLayer::ftimePlaycountdownLbl->text(); }
    // Lets time pass until the clock shows text; false when it does not within the limit.
    bool waitForClock(const std::string& text, double limitSeconds = 130) {
        for (int frame = 0; frame < static_cast<int>(limitSeconds * 60); ++frame) {
            if (clock() == text) return true;
            frames(1);
        }
        return clock() == text;
    }
    static int occupiedCells() {
        int count = 0;
        for (int column = 0; column < 10; ++column)
            for (int row = 0; row < 10; ++row) count += rules::isOccupied(tag(column, row)) ? 1 : 0;
        return count;
    }
    static int cellsTagged(int code) {
        int count = 0;
        for (int column = 0; column < 10; ++column)
            for (int row = 0; row < 10; ++row) count += tag(column, row) == code ? 1 : 0;
        return count;
    }
    int gamesPlayedReports() const {
        return hostMessages(AndroidGPG::leaderboardID[AndroidGPG::kGamesPlayedIndex]);
    }
    static bool piecesFrozen() {
        for (unsigned code : GameLayer::fgroupBoxeslist)
            if (!GameLayer::fpgroupbox[rules::slotOf(code)]->fmoveDisabled) return false;
        return !GameLayer::fgroupBoxeslist.empty();
    }
};

// --- time play ----------------------------------------------------------------------------------

TEST_F(BoardModesTest, TimePlayStartsAtTwoMinutesAndTicksEachSecond) {
    launch();
    start(kTimePlay);  // 0.4 s of the first second gone
    EXPECT_TRUE(GameLayer::ftimePlaycountdownLbl->isVisible());
    EXPECT_EQ(clock(), "2:00");
    seconds(0.5);
    EXPECT_EQ(clock(), "2:00");
    seconds(0.1);
    EXPECT_EQ(clock(), "1:59");
    seconds(1);
    EXPECT_EQ(clock(), "1:58");
}

TEST_F(BoardModesTest, TwoLinesClearedAtFiveSecondsLeftShowSevenAtTheNextTick) {
    launch();
    start(kTimePlay);
    // Row 0 and column 4 full but for the cell where both meet.
    setBoard({"....#.....", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
              "....#.....", "....#.....", "....#.....", "####.#####"});
    offer({0, 0, 0});
    ASSERT_TRUE(waitForClock("0:05"));
    place(0, 4, 0);
    EXPECT_EQ(GameLayer::score(), 31u) << "one square and two lines";
    EXPECT_EQ(clock(), "0:05") << "the bonus shows at the next tick";
    ASSERT_TRUE(waitForClock("0:07", 1.1));
}

TEST_F(BoardModesTest, TheClockRunningOutEndsWithTheSlowWhistleAndTheResult) {
    launch();
    start(kTimePlay);
    forgetSounds();
    seconds(119);
    EXPECT_EQ(clock(), "0:01");
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
    seconds(0.6);
    EXPECT_EQ(clock(), "0:00");
    GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->parent(), GameLayer::_layer);
    EXPECT_EQ(soundCount(kSlowWhistle), 1);
    EXPECT_EQ(soundCount(kComicBang), 0);
    EXPECT_TRUE(piecesFrozen());
}

// The end by the clock is a game over like any other: pause shows the result again, the clock
// stays stopped, and the game is counted once. It is no blocked board, so it asks for no
// interstitial.
class TimeUpThenPause : public BoardModesTest {
  protected:
    // Closes the result by a tap on its veil.
    void closeResult() {
        ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
        tapAt(kVeil);
        seconds(0.4);
        ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "the result closed";
    }
};

TEST_F(TimeUpThenPause, ReopensTheResultWithTheClockStoppedAndCountsTheGameOnce) {
    launch();
    record().incShowAd();
    record().incShowAd();  // 2: one more counted game over would ask for an interstitial
    start(kTimePlay);
    const int played = record().playTimes;
    host.clear();
    forgetSounds();
    seconds(120);
    ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_TRUE(GameLayer::fgameover());
    EXPECT_EQ(record().showAd, 2) << "the clock's end is not counted for advertising";
    EXPECT_EQ(hostMessages("NDKshowInterstitial"), 0);
    seconds(0.7);  // the pop-in is over
    closeResult();

    tapPause();
    EXPECT_NE(GameOverLayer::sharedSettingsLayer(), nullptr) << "pause shows the result again";
    EXPECT_EQ(GameOptionLayer::sharedSettingsLayer(), nullptr);
    seconds(0.7);
    closeResult();
    seconds(3);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "no tick opens it again";
    EXPECT_EQ(clock(), "0:00");
    EXPECT_EQ(soundCount(kSlowWhistle), 1);
    EXPECT_EQ(record().playTimes, played + 1);
    EXPECT_EQ(gamesPlayedReports(), 1);
    EXPECT_EQ(record().showAd, 2);
}

// --- a new game starts from nothing ------------------------------------------------------------

struct NextGameCase {
    const char* name;
    int firstPlayType;
    bool byRestart;  // the result's restart button; else home, then time play from the menu
};

class TimePlayAfterAScoredGame : public BoardModesTest,
                                 public ::testing::WithParamInterface<NextGameCase> {};

// A time-play game in which nothing is placed ends by the clock with 0, whatever the game before
// it scored: the result shows 0, and no best score or leaderboard hears of the old score.
TEST_P(TimePlayAfterAScoredGame, EndsByTheClockWithNothingWhenNoPieceIsPlaced) {
    launch();
    start(GetParam().firstPlayType);
    setBoard(kEmptyBoard);
    offer({3, -1, -1});
    place(0, 4, 4);
    ASSERT_EQ(GameLayer::score(), 4u);
    if (GetParam().byRestart) {
        seconds(120);
        GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
        ASSERT_NE(result, nullptr);
        seconds(0.7);
        tapWidget(dialogWidget(result, "Button_restart"));
    } else {
        leaveByHomeButton();
        start(kTimePlay);
    }
    const std::int32_t bestBefore = record().highestScores[0];
    host.clear();
    seconds(121);
    GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->scoreLabel()->text(), "0");
    EXPECT_EQ(GameLayer::score(), 0u);
    EXPECT_EQ(record().highestScores[0], bestBefore);
    EXPECT_EQ(hostMessages(AndroidGPG::leaderboardID[0]), 0);
}

INSTANTIATE_TEST_SUITE_P(Board, TimePlayAfterAScoredGame,
                         ::testing::Values(NextGameCase{"AfterOnePlayerAndHome", 1, false},
                                           NextGameCase{"AfterRestart", 0, true}),
                         [](const auto& test) { return test.param.name; });

// --- a piece held when the game ends ------------------------------------------------------------

struct HeldAtTheEndCase {
    const char* name;
    int playType;
    bool byClock;  // else a blocked board, ended by another finger's move
};

class PieceHeldAtTheEnd : public BoardModesTest,
                          public ::testing::WithParamInterface<HeldAtTheEndCase> {};

// Whatever ends the game, a piece in the player's hand flies back to its slot at once, and letting
// go of it afterwards, over cells where it would fit, places nothing.
TEST_P(PieceHeldAtTheEnd, FliesBackAndCannotBeDroppedAfterwards) {
    constexpr int kHand = 1, kOtherHand = 0;
    launch();
    start(GetParam().playType);
    if (GetParam().byClock) {
        setBoard(kEmptyBoard);
        offer({3, 3, 3});
    } else {
        setBoard(singleHoles());
        offer({0, 17, 18});
    }
    GroupBoxSprite* held = GameLayer::fpgroupbox[2];
    engine.input().touchBegan(kHand, GameLayer::fslotPoint[2]);
    seconds(0.25);
    const kiln::Point over = cellCentre(4, 4);
    engine.input().touchMoved(kHand, {over.x, over.y - GameData::fjumpY});
    frames(1);
    if (GetParam().byClock) {
        seconds(120);
    } else {
        engine.input().touchBegan(kOtherHand, GameLayer::fslotPoint[0]);
        seconds(0.25);
        const kiln::Point hole = cellCentre(0, 0);
        engine.input().touchMoved(kOtherHand, {hole.x, hole.y - GameData::fjumpY});
        frames(1);
        engine.input().touchEnded(kOtherHand, {hole.x, hole.y - GameData::fjumpY});
        frames(1);
    }
    ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(held->position(), held->fstartPoint) << "back in its slot";
    EXPECT_EQ(held->scale(), held->ffullScale * GameData::fgroupBoxReduceScale);
    EXPECT_EQ(held->opacity(), 255);

    const rules::Cells board = GameLayer::cells();
    const std::vector<unsigned> tray = GameLayer::fgroupBoxeslist;
    const std::uint32_t score = GameLayer::score();
    engine.input().touchMoved(kHand, {over.x + 10, over.y - GameData::fjumpY});
    frames(1);
    EXPECT_EQ(held->position(), held->fstartPoint) << "no longer follows the finger";
    engine.input().touchEnded(kHand, {over.x + 10, over.y - GameData::fjumpY});
    seconds(1);
    EXPECT_EQ(GameLayer::cells(), board);
    EXPECT_EQ(GameLayer::fgroupBoxeslist, tray);
    EXPECT_EQ(GameLayer::score(), score);
    EXPECT_EQ(record().restoreGame, kNoStoredGame) << "no game to resume";
}

INSTANTIATE_TEST_SUITE_P(Board, PieceHeldAtTheEnd,
                         ::testing::Values(HeldAtTheEndCase{"ByTheClock", 0, true},
                                           HeldAtTheEndCase{"ByABlockedBoard", 1, false}),
                         [](const auto& test) { return test.param.name; });

// --- the end by a blocked board in each mode ----------------------------------------------------

struct BlockedEndCase {
    int playType;
    const char* sound;
    const char* otherSound;
};

class BlockedBoardEnd : public BoardModesTest,
                        public ::testing::WithParamInterface<BlockedEndCase> {};

TEST_P(BlockedBoardEnd, PlaysTheModesSoundAndOpensTheResult) {
    launch();
    start(GetParam().playType);
    forgetSounds();
    endByBlockedBoard();
    EXPECT_TRUE(GameLayer::fgameover());
    ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(soundCount(GetParam().sound), 1);
    EXPECT_EQ(soundCount(GetParam().otherSound), 0);
    EXPECT_TRUE(piecesFrozen());
    EXPECT_EQ(record().showAd, 1) << "a blocked board counts for advertising";
}

INSTANTIATE_TEST_SUITE_P(Board, BlockedBoardEnd,
                         ::testing::Values(BlockedEndCase{0, kComicBang, kSlowWhistle},
                                           BlockedEndCase{1, kSlowWhistle, kComicBang},
                                           BlockedEndCase{2, kSlowWhistle, kComicBang}));

// --- hard mode and the clock outside time play --------------------------------------------------

TEST_F(BoardModesTest, HardModeStartsWithTwentySingleSquares) {
    launch();
    start(kHardMode);
    EXPECT_EQ(occupiedCells(), 20);
    EXPECT_EQ(cellsTagged(rules::kOccupiedBit), 20);
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row)
            if (rules::isOccupied(tag(column, row))) {
                EXPECT_EQ(shownPicture(column, row), "1x1.png") << column << "," << row;
            }
}

struct FewCellsCase {
    int playType;
    bool bonus;
};

class FewCellsLeft : public BoardModesTest, public ::testing::WithParamInterface<FewCellsCase> {};

// A 2 x 2 block on an empty board leaves 4 occupied cells.
TEST_P(FewCellsLeft, BringHardModesBonusAndNothingInOnePlayer) {
    launch();
    start(GetParam().playType);
    setBoard(std::vector<std::string>(10, ".........."));
    offer({3, 0, 0});
    place(0, 4, 4);
    const unsigned score = GetParam().bonus ? 104 : 4;
    EXPECT_EQ(GameLayer::score(), score);
    seconds(0.5);
    const int shown = std::stoi(GameLayer::fcurScoresLbl->text());
    if (GetParam().bonus) {
        EXPECT_GT(shown, 4) << "counting up";
        EXPECT_LT(shown, 104) << "counting up";
    }
    seconds(1.2);  // 1.5 s after the move: before the blocks land
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), std::to_string(score));
    EXPECT_EQ(cellsTagged(rules::kOccupiedBit), 0);
    EXPECT_EQ(occupiedCells(), 4);
    seconds(0.6);
    EXPECT_EQ(cellsTagged(rules::kOccupiedBit), GetParam().bonus ? 10 : 0);
    EXPECT_EQ(GameLayer::score(), score);
}

INSTANTIATE_TEST_SUITE_P(Board, FewCellsLeft,
                         ::testing::Values(FewCellsCase{2, true}, FewCellsCase{1, false}),
                         [](const auto& test) {
                             return test.param.bonus ? "HardMode" : "OnePlayer";
                         });

class ClockOutsideTimePlay : public BoardModesTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClockOutsideTimePlay, IsHiddenAtTheStartAndAfterATimePlayGame) {
    launch();
    start(GetParam());
    EXPECT_FALSE(GameLayer::ftimePlaycountdownLbl->isVisible());
    leaveByHomeButton();
    start(kTimePlay);
    EXPECT_TRUE(GameLayer::ftimePlaycountdownLbl->isVisible());
    leaveByHomeButton();
    start(GetParam());
    EXPECT_FALSE(GameLayer::ftimePlaycountdownLbl->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Board, ClockOutsideTimePlay, ::testing::Values(1, 2));

}  // namespace
}  // namespace quorvex::testing
