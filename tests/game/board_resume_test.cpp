// Saving and resuming across launches: an unfinished game comes back as it was left, in its own
// mode; a time-play or fresh game does not; a damaged record resumes without broken cells.
#include "BoardFixture.h"

// standard library
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

// game
#include "core/GameRecordFile.h"
#include "data/StoredGameRecord.h"
#include "screens/GameOverLayer.h"
#include "screens/MainTurnLayer.h"

namespace quorvex::testing {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// What the player sees of a game: every cell's code and picture, the tray and the labels.
struct Position {
    rules::Cells cells;
    std::vector<std::string> pictures;
    std::vector<unsigned> tray;
    std::uint32_t score;
    std::string scoreText, bestText;

    bool operator==(const Position&) const = default;
};

class BoardResumeTest : public BoardSessionTest {
  protected:
    // Stores a record as a damaged or hand-edited one would lie in the store, sealed with its CRC.
    void storeRecord(const std::function<void(NonVolSettings&)>& edit) {
        NonVolSettings record;
        record.read();  // a fresh device's defaults
        edit(record);
        record.crc = record.computeCrc();
        const auto* bytes =
            reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(&record));
        store().setBytes(NonVolSettings::kStoreKey, std::span(bytes, sizeof(NonVolRecord)));
        store().flush();
    }
    static Position position() {
        Position p{GameLayer::cells(),
                   {},
                   GameLayer::fgroupBoxeslist,
                   GameLayer::score(),
                   GameLayer::fcurScoresLbl->text(),
                   GameLayer::fhighestScoresLbl->text()};
        for (int column = 0; column < 10; ++column)
            for (int row = 0; row < 10; ++row) p.pictures.push_back(shownPicture(column, row));
        return p;
    }
    static bool onBoard() {
        return HomeScene::fCurLayer == 1 && GameLayer::_layer->position() == kiln::Point(0, 0) &&
               MainTurnLayer::_layer->position() != kiln::Point(0, 0);
    }
    static bool onMenu() {
        return HomeScene::fCurLayer == 0 &&
               MainTurnLayer::_layer->position() == kiln::Point(0, 0) &&
               GameLayer::_layer->position() != kiln::Point(0, 0);
    }
    // A move that fits every piece on an empty board: its squares stay within columns 0 to 4 and
    // rows 0 to 4.
    void anyMove() {
        const std::size_t waiting = GameLayer::fgroupBoxeslist.size();
        place(rules::slotOf(GameLayer::fgroupBoxeslist.front()), 2, 0);
        ASSERT_NE(GameLayer::fgroupBoxeslist.size(), waiting) << "the move was taken";
    }
    // Plays moves with the pieces dealt, each where it first fits, as a player's own game goes.
    void playDealtPieces(int moves) {
        for (int move = 0; move < moves; ++move) {
            ASSERT_FALSE(GameLayer::fgameover());
            const rules::Cells cells = GameLayer::cells();
            bool placed = false;
            for (unsigned code : GameLayer::fgroupBoxeslist)
                for (int index = 0; index < rules::kCellCount && !placed; ++index)
                    if (rules::fits(cells, static_cast<int>(code & 0xFF), index, nullptr)) {
                        place(rules::slotOf(code), index / 10, index % 10);
                        placed = true;
                    }
            ASSERT_TRUE(placed);
            seconds(0.5);
        }
    }
    static std::string recordText() {
        return model::gameRecordJson(GameLayer::session()->record());
    }
};

// --- what comes back --------------------------------------------------------------------------

TEST_F(BoardResumeTest, AOnePlayerGameLeftAfterThreeMovesComesBackAsItWas) {
    launch();
    record().setHighestScores(1, 250);
    record().write();
    start(kOnePlayer);
    offer({0, -1, 3});
    place(0, 0, 9);
    place(2, 8, 8);  // the tray is empty: three new pieces come
    ASSERT_EQ(GameLayer::fgroupBoxeslist.size(), 3u);
    place(1, 4, 2);
    ASSERT_EQ(GameLayer::fgroupBoxeslist.size(), 2u) << "the middle piece was taken";
    seconds(1);  // the count-up is over
    const Position left = position();
    ASSERT_EQ(left.bestText, "250");

    relaunch();
    seconds(0.4);  // the pieces slide in
    EXPECT_TRUE(onBoard());
    EXPECT_EQ(position(), left);
    for (unsigned code : GameLayer::fgroupBoxeslist) {
        const int slot = rules::slotOf(code);
        EXPECT_EQ(GameLayer::fpgroupbox[slot]->fgroupCode, code);
        EXPECT_EQ(GameLayer::fpgroupbox[slot]->position(), GameLayer::fslotPoint[slot]);
    }
    EXPECT_EQ(hostMessages("NDKshowBanner"), 1);

    const std::uint32_t score = GameLayer::score();
    place(0, 2, 0);
    EXPECT_GT(GameLayer::score(), score) << "the resumed pieces play";
}

// The game's record is stored with it: the resumed game's record runs from its deal, the same
// record as had it never stopped, and goes on with the moves after the relaunch.
class RecordAcrossRelaunch : public BoardResumeTest, public ::testing::WithParamInterface<int> {};

TEST_P(RecordAcrossRelaunch, RunsFromTheDealAndGoesOn) {
    launch();
    start(GetParam());
    playDealtPieces(4);
    ASSERT_TRUE(GameLayer::session()->verifiable());
    const std::string before = recordText();
    const model::Position left = GameLayer::game()->position();

    relaunch();
    seconds(0.4);
    ASSERT_TRUE(onBoard());
    EXPECT_TRUE(GameLayer::session()->verifiable());
    EXPECT_EQ(recordText(), before);
    EXPECT_EQ(GameLayer::game()->position(), left);
    playDealtPieces(1);
    const model::GameRecord& record = GameLayer::session()->record();
    ASSERT_EQ(record.moves.size(), 5u);
    EXPECT_FALSE(record.start);
    std::mt19937 generator = model::recordGenerator(record.seed, record.drawsBefore);
    model::BoardGame game(record.mode, [&] { return static_cast<std::uint32_t>(generator()); });
    model::Replay replayed;
    model::playMoves(game, record.moves, replayed);
    EXPECT_EQ(replayed.played, 5);
    EXPECT_EQ(game.position(), GameLayer::game()->position()) << "the record is the game";
}

INSTANTIATE_TEST_SUITE_P(Board, RecordAcrossRelaunch, ::testing::Values(kOnePlayer, kHardMode));

// What can lie under the record's key instead of the game's moves: nothing (a game stored before
// the moves were kept), a damaged text, another game's record.
struct StoredMovesCase {
    const char* name;
    std::optional<std::string> (*text)(const std::string& stored);
};

class StoredMovesNotTheGame : public BoardResumeTest,
                              public ::testing::WithParamInterface<StoredMovesCase> {};

// The game resumes as the settings record holds it, says nothing, and plays on; its record starts
// where it was taken up, which no service takes as verified.
TEST_P(StoredMovesNotTheGame, ResumesTheStoredPositionUnverifiable) {
    launch();
    start(kOnePlayer);
    playDealtPieces(3);
    seconds(1);
    const Position left = position();
    const std::optional<std::string> replaced = GetParam().text(recordText());
    if (replaced)
        store().setText(stored_game_record::kStoreKey, *replaced);
    else
        store().remove(stored_game_record::kStoreKey);
    store().flush();

    relaunch();
    seconds(0.4);
    ASSERT_TRUE(onBoard());
    EXPECT_EQ(position(), left);
    EXPECT_FALSE(GameLayer::session()->verifiable());
    EXPECT_TRUE(GameLayer::session()->record().moves.empty());
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
    playDealtPieces(1);
    EXPECT_EQ(GameLayer::session()->record().moves.size(), 1u) << "it plays on";
}

INSTANTIATE_TEST_SUITE_P(
    Board, StoredMovesNotTheGame,
    ::testing::Values(StoredMovesCase{"Missing",
                                      [](const std::string&) -> std::optional<std::string> {
                                          return {};
                                      }},
                      StoredMovesCase{"Damaged",
                                      [](const std::string& s) -> std::optional<std::string> {
                                          return s.substr(0, s.size() / 2);
                                      }},
                      StoredMovesCase{"AnotherGames",
                                      [](const std::string& s) -> std::optional<std::string> {
                                          std::string other = s;
                                          const std::size_t seed = other.find("\"seed\": ");
                                          other.insert(seed + 8, "1");
                                          return other;
                                      }}),
    [](const auto& test) { return std::string(test.param.name); });

struct FreshGameCase {
    const char* name;
    bool unfinishedGameBefore;  // left with the home button, then a new game started
};

class FreshGameQuit : public BoardResumeTest,
                      public ::testing::WithParamInterface<FreshGameCase> {};

TEST_P(FreshGameQuit, RelaunchesIntoTheMenu) {
    launch();
    start(kOnePlayer);
    if (GetParam().unfinishedGameBefore) {
        anyMove();
        leaveByHomeButton();
        start(kOnePlayer);
    }
    relaunch();
    EXPECT_TRUE(onMenu());
}

INSTANTIATE_TEST_SUITE_P(Board, FreshGameQuit,
                         ::testing::Values(FreshGameCase{"FirstGame", false},
                                           FreshGameCase{"AfterAnUnfinishedGame", true}),
                         [](const auto& test) { return test.param.name; });

// A launch on an engine that already ran the game (the settings-record fuzz target launches each
// input so) builds a new board before the old one goes: the old one leaves the new tray alone.
TEST_F(BoardResumeTest, ALaunchOverAnEarlierOneInTheSameProcessKeepsItsResumedTray) {
    storeRecord([](NonVolSettings& r) {
        r.restoreGame = 0;
        r.setGamePlayType(1);
        r.playType = 1;
        r.groupBox[0] = 0x2000 | 3;
        r.groupBox[2] = 0x8000 | 9;
    });
    launch();
    resetGameState();
    launch();  // the earlier home scene and its board are released in this frame
    ASSERT_TRUE(onBoard());
    EXPECT_EQ(GameLayer::fgroupBoxeslist, (std::vector<unsigned>{0x2000 | 3, 0x8000 | 9}));
    for (unsigned code : GameLayer::fgroupBoxeslist) {
        ASSERT_NE(GameLayer::fpgroupbox[rules::slotOf(code)], nullptr);
        EXPECT_EQ(GameLayer::fpgroupbox[rules::slotOf(code)]->fgroupCode, code);
    }
}

// --- the stored game's own mode -----------------------------------------------------------------

// The menu stores its front mode at every launch; that must not turn the stored time-play game
// into a one-player game resumed at the launch after.
TEST_F(BoardResumeTest, ATimePlayGameIsNeverResumed) {
    launch();
    start(kTimePlay);
    anyMove();
    ASSERT_EQ(record().restoreGame, kGameStored);
    relaunch();
    EXPECT_TRUE(onMenu());
    relaunch();
    EXPECT_TRUE(onMenu());
    tapAt(HomeScene::instance()->mainLayer().slotPosition(0));  // one player, in front
    seconds(0.4);
    ASSERT_TRUE(onBoard());
    rules::Cells empty;
    empty.fill(rules::kEmptyCode);
    EXPECT_EQ(GameLayer::cells(), empty) << "a new game";
}

// A record written before the stored game's mode was kept tells the mode by playType alone. A
// time-play game in it is not resumed, and so it is over: the menu's mode, stored at that launch,
// must not bring it back as a one-player game at the next.
TEST_F(BoardResumeTest, ATimePlayGameFromARecordWithoutItsModeIsDroppedAtTheFirstLaunch) {
    storeRecord([](NonVolSettings& r) {
        r.restoreGame = 0;
        r.setGamePlayType(-1);  // not kept
        r.playType = 0;
        r.currentScores = 57;
        r.groupBox[0] = 0x2000 | 3;
        r.restoreGroupID[0] = 9;
        r.restoreGroupID[1] = 9;
        r.restoreGroupID[2] = 9;
    });
    launch();
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(storedRecord(store()).restoreGame, kNoStoredGame) << "the game not resumed is over";
    relaunch();
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(GameLayer::score(), 0u);
}

struct ModeChangeCase {
    const char* name;
    bool bySwipe;  // else the record's playType is changed by hand
};

class ModeChangedOnTheMenu : public BoardResumeTest,
                             public ::testing::WithParamInterface<ModeChangeCase> {};

TEST_P(ModeChangedOnTheMenu, LeavesTheStoredOnePlayerGameOnePlayer) {
    launch();
    start(kOnePlayer);
    anyMove();
    seconds(1);
    const Position left = position();
    leaveByHomeButton();
    if (GetParam().bySwipe) {
        const kiln::Point from{GameData::SCREEN_WIDTH / 2, GameData::SCREEN_HEIGHT / 2};
        engine.input().touchBegan(0, from);
        frames(1);
        engine.input().touchMoved(0, {from.x - 0.2f * GameData::SCREEN_WIDTH, from.y});
        frames(1);
        engine.input().touchEnded(0, {from.x - 0.2f * GameData::SCREEN_WIDTH, from.y});
        seconds(0.4);
    } else {
        record().setPlayType(kHardMode);
        record().write();
    }
    ASSERT_EQ(record().playType, 2) << "the menu's mode is hard mode";

    relaunch();
    EXPECT_TRUE(onBoard());
    EXPECT_EQ(record().playType, 1);
    EXPECT_EQ(GameLayer::cells(), left.cells) << "no hard-mode prefill";
    EXPECT_EQ(GameLayer::fgroupBoxeslist, left.tray);
    EXPECT_EQ(GameLayer::fcurScoresLbl->fontFile(), "1player.fnt");
}

INSTANTIATE_TEST_SUITE_P(Board, ModeChangedOnTheMenu,
                         ::testing::Values(ModeChangeCase{"Swipe", true},
                                           ModeChangeCase{"RecordEdited", false}),
                         [](const auto& test) { return test.param.name; });

// --- hard mode's bonus blocks and the game's end
// ---------------------------------------------------

class BonusBlocks : public BoardResumeTest {
  protected:
    // A move that leaves 4 occupied cells: 100 points, and 10 blocks that land 2 s later.
    void winTheBonus() {
        start(kHardMode);
        setBoard(kEmptyBoard);
        offer({3, -1, -1});
        place(0, 4, 4);
        ASSERT_EQ(GameLayer::score(), 104u);
    }
    // The cells the blocks still fading in will take.
    static std::vector<int> landingCells() {
        std::vector<int> cells;
        for (int i = 0; i < rules::kCellCount; ++i)
            if (GameLayer::_bgBtn[i]->childByName("bonus")) cells.push_back(i);
        return cells;
    }
};

class BonusBlocksSaved : public BonusBlocks, public ::testing::WithParamInterface<bool> {};

// Landed, or landing at once when the board is left before they have, the blocks come back with
// the game at the next launch, like the points they brought.
TEST_P(BonusBlocksSaved, WhenTheyLandOrTheGameIsLeft) {
    const bool leaveEarly = GetParam();
    launch();
    winTheBonus();
    const std::vector<int> landing = landingCells();
    ASSERT_EQ(landing.size(), 10u);
    seconds(1.1);  // the count-up is over
    Position left = position();
    for (int i : landing) {
        left.cells[i] = rules::kOccupiedBit;
        left.pictures[i] = "1x1.png";
    }
    if (leaveEarly)
        leaveByHomeButton();
    else
        seconds(1);
    ASSERT_TRUE(landingCells().empty()) << "landed";

    relaunch();
    seconds(0.4);
    ASSERT_TRUE(onBoard());
    EXPECT_EQ(position(), left);
}

INSTANTIATE_TEST_SUITE_P(Board, BonusBlocksSaved, ::testing::Bool(), [](const auto& test) {
    return test.param ? "LeftBeforeTheyLand" : "Landed";
});

// The blocks may take the last place where a waiting piece fits: the game ends when they land.
TEST_F(BonusBlocks, EndTheGameWhenTheyLeaveNothingThatFits) {
    launch();
    winTheBonus();
    const int landing = landingCells().front();
    const int neighbour = landing % 10 < 9 ? landing + 1 : landing - 1;  // the cell above or below
    rules::Cells codes;
    for (int i = 0; i < rules::kCellCount; ++i)
        codes[i] = i == landing || i == neighbour ? rules::kEmptyCode : rules::kOccupiedBit;
    GameLayer::arrangeCells(codes);
    offer({2, -1, -1});  // a standing domino: it fits only there
    ASSERT_FALSE(GameLayer::fgameover());
    seconds(2.1);
    EXPECT_TRUE(GameLayer::fgameover());
    EXPECT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(storedRecord(store()).restoreGame, kNoStoredGame) << "no game left to resume";
}

// A stored game whose waiting pieces fit nowhere is over as soon as it comes back.
TEST_F(BoardResumeTest, AResumedTrayThatFitsNowhereEndsTheGameAtOnce) {
    storeRecord([](NonVolSettings& r) {
        r.restoreGame = 0;
        r.setGamePlayType(1);
        r.playType = 1;
        r.currentScores = 80;
        r.groupBox[0] = 0x2000 | 17;  // the two bars of 5
        r.groupBox[1] = 0x4000 | 18;
        for (int i = 0; i < rules::kCellCount; ++i)
            r.restoreGroupID[i] = (i / 10 + i % 10) % 5 == 0 ? rules::kEmptyCode : 0;
    });
    launch();
    ASSERT_TRUE(onBoard());
    EXPECT_TRUE(GameLayer::fgameover());
    ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer()->scoreLabel()->text(), "80");
    EXPECT_EQ(record().playTimes, 1);
    EXPECT_EQ(storedRecord(store()).restoreGame, kNoStoredGame);
}

// --- scores at the limit of the record ---------------------------------------------------------

struct ScoreLimitCase {
    const char* name;
    int playType;
    std::int32_t score;  // resumed with it; the move brings 4 points, and 100 more in hard mode
};

class ScoreAtTheLimit : public BoardResumeTest,
                        public ::testing::WithParamInterface<ScoreLimitCase> {};

// A score that would pass what the record holds stops at its limit: shown, saved, resumed and
// stored as the best, never wrapped round to a negative number or lost.
TEST_P(ScoreAtTheLimit, StopsThereAndIsKeptAcrossALaunchAndAsTheBest) {
    storeRecord([](NonVolSettings& r) {
        r.restoreGame = 0;
        r.setGamePlayType(GetParam().playType);
        r.playType = GetParam().playType;
        r.currentScores = GetParam().score;
        r.groupBox[0] = 0x2000 | 3;
        std::fill(std::begin(r.restoreGroupID), std::end(r.restoreGroupID), rules::kEmptyCode);
    });
    launch();
    ASSERT_TRUE(onBoard());
    seconds(0.4);
    place(0, 4, 4);  // a 2 x 2 block: 4 occupied cells, hard mode's bonus
    seconds(3);      // the count-up and the bonus blocks' landing
    EXPECT_EQ(GameLayer::score(), static_cast<std::uint32_t>(kIntMax));
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "2147483647");
    EXPECT_EQ(storedRecord(store()).currentScores, kIntMax);

    relaunch();
    ASSERT_TRUE(onBoard());
    EXPECT_EQ(GameLayer::score(), static_cast<std::uint32_t>(kIntMax));
    seconds(0.4);
    endByBlockedBoard();
    ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer()->scoreLabel()->text(), "2147483647");
    EXPECT_EQ(storedRecord(store()).highestScores[GetParam().playType], kIntMax);
}

INSTANTIATE_TEST_SUITE_P(Board, ScoreAtTheLimit,
                         ::testing::Values(ScoreLimitCase{"OnePlayerMove", 1, kIntMax - 1},
                                           ScoreLimitCase{"HardModeBonus", 2, kIntMax - 50}),
                         [](const auto& test) { return test.param.name; });

// --- a damaged record ---------------------------------------------------------------------------

struct DamagedRecordCase {
    const char* name;
    bool modeKnown;  // the record keeps the stored game's mode, one player
};

class DamagedRecord : public BoardResumeTest,
                      public ::testing::WithParamInterface<DamagedRecordCase> {};

// A stored game whose record holds codes that name no piece, counters at their limits and a menu
// mode that does not exist. Launching shows no broken cell: a game of known mode resumes with only
// what is sound, one of unknown mode is dropped. Neither a reward nor a game over then runs past
// a limit.
TEST_P(DamagedRecord, LaunchesWithoutBrokenCellsAndNothingOverflows) {
    storeRecord([](NonVolSettings& r) {
        r.restoreGame = 0;
        r.setGamePlayType(GetParam().modeKnown ? 1 : -1);
        r.playType = 5;
        r.currentScores = 42;
        r.groupBox[0] = 0x20FF;               // no piece 255
        r.groupBox[1] = 0x4000 | 0x2000 | 3;  // two slots
        r.groupBox[2] = 0x8000 | 5;           // sound
        for (int i = 0; i < rules::kCellCount; ++i)
            r.restoreGroupID[i] = static_cast<std::uint8_t>(i % 4 == 0   ? 77
                                                            : i % 4 == 1 ? 5
                                                                         : rules::kEmptyCode);
        r.hearts = kIntMax;
        r.showAd = 9;
        r.playTimes = kIntMax;
    });
    launch();
    for (int i = 0; i < rules::kCellCount; ++i) {
        const int code = GameLayer::_bgBtn[i]->tag();
        EXPECT_TRUE(code == rules::kEmptyCode ||
                    (code >= rules::kOccupiedBit && code < rules::kOccupiedBit + 19))
            << "cell " << i << " has code " << code;
        EXPECT_FALSE(shownPicture(i / 10, i % 10).empty()) << "cell " << i;
    }
    if (GetParam().modeKnown) {
        ASSERT_TRUE(onBoard());
        EXPECT_EQ(record().playType, 1);
        for (int i = 0; i < rules::kCellCount; ++i)
            EXPECT_EQ(GameLayer::_bgBtn[i]->tag(),
                      i % 4 == 1 ? rules::kOccupiedBit + 5 : rules::kEmptyCode)
                << "cell " << i;
        EXPECT_EQ(GameLayer::fgroupBoxeslist, std::vector<unsigned>{0x8000 | 5});
        EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "42");
    } else {
        ASSERT_TRUE(onMenu());
        start(kOnePlayer);
    }

    host_entry::rewardedAdvertWatched(1);
    EXPECT_GE(record().hearts, NonVolSettings::kMaxHearts) << "a reward at the limit stays there";

    endByBlockedBoard();
    ASSERT_TRUE(GameLayer::fgameover());
    EXPECT_EQ(record().playTimes, kIntMax);
    EXPECT_GE(record().showAd, 0);
    EXPECT_LE(record().showAd, 2);
    EXPECT_EQ(hostMessages(R"("NDKupdateLeaderboard_score":"2147483647")"), 1)
        << "games played, at the limit";
}

INSTANTIATE_TEST_SUITE_P(Board, DamagedRecord,
                         ::testing::Values(DamagedRecordCase{"ModeKnown", true},
                                           DamagedRecordCase{"ModeUnknown", false}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace quorvex::testing
