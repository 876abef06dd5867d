// The game model without the engine: the board's golden games, a table of games against their
// known ends, refused moves, and many random games checked against the cell-code rules.
#include "core/BoardGame.h"

// standard library
#include <random>
#include <string>
#include <utility>
#include <vector>

// libraries
#include <gtest/gtest.h>

// game
#include "core/BoardRules.h"

// tests
#include "../GoldenGames.h"

namespace quorvex::model {
namespace {

using quorvex::testing::GoldenGame;
using quorvex::testing::kGoldenGames;

// A source of the numbers of a seed, as the platform's source gives them once seeded.
struct Seeded {
    explicit Seeded(std::uint32_t seed) : generator(seed) {}
    BoardGame::RandomSource source() {
        return [this] { return static_cast<std::uint32_t>(generator()); };
    }
    std::mt19937 generator;
};

// Rows from the top, '#' occupied by a single square, '.' empty.
std::array<int, 100> cellsOf(const std::vector<std::string>& rowsFromTop) {
    std::array<int, 100> cells{};
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            cells[column * 10 + row] = rowsFromTop[9 - row][column] == '#' ? 0 : kEmptyCell;
    return cells;
}

std::array<int, 100> emptyCells() {
    std::array<int, 100> cells;
    cells.fill(kEmptyCell);
    return cells;
}

// The board as the golden games draw it: rows from the top, 'a' + the piece id.
std::vector<std::string> boardText(const BoardGame& game) {
    std::vector<std::string> rowsFromTop;
    for (int row = 9; row >= 0; --row) {
        std::string text;
        for (int column = 0; column < 10; ++column) {
            const int code = game.cellCode(column * 10 + row);
            text += code == kEmptyCell ? '.' : static_cast<char>('a' + (code & 0xFF));
        }
        rowsFromTop.push_back(text);
    }
    return rowsFromTop;
}

rules::Cells codesOf(const BoardGame& game) {
    rules::Cells cells;
    for (int i = 0; i < 100; ++i) cells[i] = game.cellCode(i);
    return cells;
}

// ---------------------------------------------------------------------------------------------
// The board's golden games: the same seed and moves give the board's cells, tray, score and clock.

class GoldenThroughTheModel : public ::testing::TestWithParam<GoldenGame> {};

TEST_P(GoldenThroughTheModel, GiveTheBoardsEnd) {
    const GoldenGame& golden = GetParam();
    Seeded random(golden.seed);
    BoardGame game(static_cast<Mode>(golden.playType), random.source());
    // The board's fixture: the pieces slide in for 24 frames, each drop takes 17 frames (the
    // piece held 15, one move, the release), and 121 frames pass after the last one.
    auto msOfFrame = [](int frame) { return static_cast<std::int64_t>(frame) * 1000 / 60; };
    int frame = 24;
    for (const auto& move : golden.moves) {
        frame += 16;
        const Placement placed =
            game.place(move.slot, move.column * 10 + move.row, msOfFrame(frame));
        ASSERT_TRUE(placed.placed()) << refusalText(placed.refusal);
        frame += 1;
    }
    game.advance(msOfFrame(frame + 120));
    EXPECT_EQ(boardText(game), golden.board);
    EXPECT_EQ(std::vector<unsigned>(game.tray().begin(), game.tray().end()), golden.tray);
    EXPECT_EQ(game.score(), golden.score);
    if (!golden.clock.empty()) {
        const std::uint32_t left = game.clockLength() - game.clockElapsed();
        EXPECT_EQ(std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                      std::to_string(left % 60),
                  golden.clock);
    }
    EXPECT_EQ(game.end(), End::None);
}

INSTANTIATE_TEST_SUITE_P(Board, GoldenThroughTheModel, ::testing::ValuesIn(kGoldenGames),
                         [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------------------------------
// Games against their known ends.

// Single holes, two in every column and row: only a single square fits, and it fills no line.
const std::vector<std::string> kSingleHoles = [] {
    std::vector<std::string> rowsFromTop(10, std::string(10, '#'));
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            if ((column + row) % 5 == 0) rowsFromTop[9 - row][column] = '.';
    return rowsFromTop;
}();
const std::vector<std::string> kEmpty(10, "..........");
// Column 0 full but for its top cell.
const std::vector<std::string> kColumnAlmostFull = {
    "..........", "#.........", "#.........", "#.........", "#.........",
    "#.........", "#.........", "#.........", "#.........", "#........."};

struct Step {
    int slot, column, row;
    std::int64_t ms;
    Refusal refusal = Refusal::None;
};

struct KnownGame {
    const char* name;
    Mode mode;
    std::vector<std::string> board;  // the start; empty: a new game of seed 5
    std::vector<unsigned> tray;
    std::uint32_t score;
    std::vector<Step> steps;
    End endAfterMoves;  // before settling
    End end;            // settled
    std::uint32_t finalScore;
    std::uint32_t clockLength = 0;  // time play
};

class KnownEnds : public ::testing::TestWithParam<KnownGame> {};

TEST_P(KnownEnds, ReachTheirEnd) {
    const KnownGame& known = GetParam();
    Seeded random(5);
    std::optional<BoardGame> game;
    if (known.board.empty())
        game.emplace(known.mode, random.source());
    else
        game = BoardGame::resume(known.mode, random.source(),
                                 {cellsOf(known.board), known.tray, known.score});
    ASSERT_TRUE(game);
    for (const Step& step : known.steps)
        EXPECT_EQ(game->place(step.slot, step.column * 10 + step.row, step.ms).refusal,
                  step.refusal)
            << "at " << step.ms << " ms";
    EXPECT_EQ(game->end(), known.endAfterMoves);
    game->settle();
    EXPECT_EQ(game->end(), known.end);
    EXPECT_EQ(game->score(), known.finalScore);
    if (known.mode == Mode::TimePlay) {
        EXPECT_EQ(game->clockLength(), known.clockLength);
        EXPECT_EQ(game->clockElapsed(), known.clockLength);
    }
}

constexpr unsigned kLeft = 0x2000, kMiddle = 0x4000, kRight = 0x8000;
constexpr Refusal kOver = Refusal::GameOver;

INSTANTIATE_TEST_SUITE_P(
    Model, KnownEnds,
    ::testing::Values(KnownGame{"BlockedByAPlacement",
                                Mode::OnePlayer,
                                kSingleHoles,
                                {kLeft + 0, kMiddle + 17, kRight + 18},
                                40,
                                {{0, 0, 0, 0}, {1, 5, 5, 0, kOver}},
                                End::Blocked,
                                End::Blocked,
                                41},
                      KnownGame{"BlockedWhenResumed",
                                Mode::HardMode,
                                kSingleHoles,
                                {kMiddle + 17},
                                7,
                                {{1, 0, 0, 0, kOver}},
                                End::Blocked,
                                End::Blocked,
                                7},
                      KnownGame{"TheClockEndsAtTwoMinutes",
                                Mode::TimePlay,
                                {},
                                {},
                                0,
                                {{0, 4, 4, 120000, kOver}},
                                End::TimeUp,
                                End::TimeUp,
                                0,
                                120},
                      KnownGame{"ALineWinsASecond",
                                Mode::TimePlay,
                                kColumnAlmostFull,
                                {kLeft, kMiddle},
                                0,
                                {{0, 0, 9, 119500}, {1, 5, 5, 120500}, {0, 6, 6, 121000, kOver}},
                                End::TimeUp,
                                End::TimeUp,
                                12,
                                121},
                      KnownGame{"OnePlayerEndsOnlyWhenBlocked",
                                Mode::OnePlayer,
                                kEmpty,
                                {kLeft + 14},
                                3,
                                {{0, 4, 4, 999999}},
                                End::None,
                                End::None,
                                3 + 9 + 0},
                      KnownGame{"TheScoreStopsAtTheCap",
                                Mode::OnePlayer,
                                kColumnAlmostFull,
                                {kLeft, kMiddle},
                                kScoreCap - 5,
                                {{0, 0, 9, 0}, {1, 5, 5, 1}},
                                End::None,
                                End::None,
                                kScoreCap}),
    [](const auto& test) { return test.param.name; });

TEST(KnownEnds, AMoveAtTheClocksLastMillisecondCounts) {
    Seeded random(5);
    BoardGame game(Mode::TimePlay, random.source());
    const int id = static_cast<int>(game.tray()[0] & 0xFF);
    ASSERT_TRUE(game.place(0, 44, 119999).placed());
    EXPECT_EQ(game.score(), static_cast<std::uint32_t>(rules::squareCount(id)));
    EXPECT_EQ(game.clockElapsed(), 119u);
    EXPECT_EQ(game.advance(120000).end, End::TimeUp);
}

// Hard mode: bonus blocks land 2 s after the move that won them, and the end test follows.
TEST(HardModeBonus, BlocksLandTwoSecondsLaterAndCanEndTheGame) {
    // Eight of the nine cells that meet every 3 x 3 window, so that a 3 x 3 block fits only in
    // the top-right corner; a shuffle seed whose first 10 cells close that corner.
    const std::vector<int> blockers = {22, 25, 28, 52, 55, 58, 82, 85};
    std::array<int, 100> cells = emptyCells();
    for (int index : blockers) cells[index] = 0;
    std::uint32_t seed = 0;
    for (;; ++seed) {
        rules::Cells after;
        for (int i = 0; i < 100; ++i) after[i] = cells[i] == 0 ? rules::kOccupiedBit : 20;
        after[0] = rules::kOccupiedBit;  // the move's single square
        const auto shuffled = rules::cellPermutation(seed);
        for (int k = 0; k < kBonusCells; ++k) after[shuffled[k]] = rules::kOccupiedBit;
        if (rules::fitsNowhere(after, 14)) break;
    }
    int draws = 0;
    auto game = BoardGame::resume(Mode::HardMode,
                                  [&] {
                                      ++draws;
                                      return seed;
                                  },
                                  {cells, {kLeft + 0, kMiddle + 14}, 0});
    ASSERT_TRUE(game);
    const Placement move = game->place(0, 0, 1000);
    ASSERT_TRUE(move.placed());
    EXPECT_TRUE(move.bonusWon);
    EXPECT_EQ(move.bonus.landsAtMs, 3000);
    EXPECT_EQ(game->score(), 1u + kBonusPoints);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(game->advance(2999).landings, 0);
    EXPECT_FALSE(game->over());
    const Passage landing = game->advance(3000);
    EXPECT_EQ(landing.landings, 1);
    EXPECT_EQ(landing.end, End::Blocked);
    for (int index : move.bonus.cells) EXPECT_EQ(game->cellCode(index), kOccupiedBit + 0);
}

TEST(HardModeBonus, APieceDroppedBeforeTheLandingIsOverwritten) {
    std::array<int, 100> cells = emptyCells();
    auto game = BoardGame::resume(Mode::HardMode, [] { return 77u; },
                                  {cells, {kLeft + 0, kMiddle + 1, kRight + 3}, 0});
    ASSERT_TRUE(game);
    const Placement first = game->place(0, 0, 0);
    ASSERT_TRUE(first.bonusWon);
    int target = -1;  // a bonus cell that a lying domino fits on
    for (int index : first.bonus.cells)
        if (target < 0 && index != 0 && index + 10 != 0 && index / 10 <= 8) target = index;
    ASSERT_GE(target, 0);
    ASSERT_TRUE(game->place(1, target, 1999).placed());
    EXPECT_EQ(game->cellCode(target), kOccupiedBit + 1);
    EXPECT_FALSE(game->place(2, target, 2000).placed());  // landed: the cell is taken
    EXPECT_EQ(game->cellCode(target), kOccupiedBit + 0);
}

// A move played one step at a time is the whole move, and between the steps the game stands as a
// screen saves it: the tray emptied before its delivery, the score without the bonus.
TEST(Steps, MakeTheWholeMove) {
    const Position start{emptyCells(), {kLeft + 0, kMiddle + 1, kRight + 3}, 0};
    Seeded wholeRandom(5), stepsRandom(5);
    auto whole = BoardGame::resume(Mode::HardMode, wholeRandom.source(), start);
    auto steps = BoardGame::resume(Mode::HardMode, stepsRandom.source(), start);
    ASSERT_TRUE(whole && steps);
    int deliveries = 0, bonuses = 0, landings = 0;
    for (std::int64_t ms = 0; ms < 100000; ms += 700) {
        landings += whole->advance(ms).landings;  // the blocks due land before the move
        steps->advance(ms);
        if (whole->over()) break;
        int slot = -1, index = -1;  // the first piece that fits, on its first cell
        for (unsigned code : whole->tray())
            for (int i = 0; i < 100 && slot < 0; ++i)
                if (!rules::isOccupied(codesOf(*whole)[i]) &&
                    rules::fits(codesOf(*whole), static_cast<int>(code & 0xFF), i, nullptr))
                    slot = rules::slotOf(code), index = i;
        ASSERT_GE(slot, 0);
        const Placement move = whole->place(slot, index, ms);
        const Placement dropped = steps->drop(slot, index, ms);
        ASSERT_TRUE(move.placed() && dropped.placed());
        EXPECT_EQ(dropped.points(), move.points());
        EXPECT_EQ(steps->tray().size(), whole->tray().size() - (move.delivered ? 3u : 0u));
        EXPECT_EQ(steps->score(), whole->score() - (move.bonusWon ? kBonusPoints : 0));
        const auto delivery = steps->deliverIfEmpty();
        ASSERT_EQ(delivery.has_value(), move.delivered);
        if (delivery) {
            EXPECT_EQ(delivery->offers, move.delivery.offers);
        }
        const auto bonus = steps->winBonus(ms);
        ASSERT_EQ(bonus.has_value(), move.bonusWon);
        if (bonus) {
            EXPECT_EQ(bonus->cells, move.bonus.cells);
        }
        deliveries += move.delivered;
        bonuses += move.bonusWon;
        ASSERT_EQ(codesOf(*steps), codesOf(*whole));
        ASSERT_EQ(std::vector<unsigned>(steps->tray().begin(), steps->tray().end()),
                  std::vector<unsigned>(whole->tray().begin(), whole->tray().end()));
        ASSERT_EQ(steps->score(), whole->score());
        ASSERT_EQ(steps->end(), whole->end());
    }
    EXPECT_GT(deliveries, 0);
    EXPECT_GT(bonuses, 1);
    EXPECT_GT(landings, 0);
}

TEST(Steps, TheOldestBonusLandsWhenTheScreenSays) {
    auto game = BoardGame::resume(Mode::HardMode, [] { return 77u; },
                                  {emptyCells(), {kLeft + 0, kMiddle + 0, kRight + 0}, 0});
    ASSERT_TRUE(game);
    const Placement first = game->place(0, 0, 0);
    const Placement second = game->place(1, 99, 0);
    ASSERT_TRUE(first.bonusWon && second.bonusWon);
    EXPECT_TRUE(game->landOldestBonus());  // the first set, at time 0, long before it was due
    for (int index : first.bonus.cells) EXPECT_EQ(game->cellCode(index), kOccupiedBit + 0);
    EXPECT_EQ(game->bonusesDue(), 1);
    EXPECT_TRUE(game->landOldestBonus());
    EXPECT_EQ(game->bonusesDue(), 0);
    EXPECT_FALSE(game->landOldestBonus());
    EXPECT_EQ(game->timeMs(), 0);
}

// ---------------------------------------------------------------------------------------------
// Refused moves change nothing.

TEST(Refusals, LeaveTheGameAsItWas) {
    auto game = BoardGame::resume(Mode::OnePlayer, [] { return 1u; },
                                  {cellsOf(kColumnAlmostFull), {kLeft + 17, kRight + 2}, 10});
    ASSERT_TRUE(game);
    struct Case {
        int slot, index;
        std::int64_t ms;
        Refusal refusal;
    } cases[] = {
        {1, 55, 10, Refusal::EmptySlot},    {3, 55, 10, Refusal::EmptySlot},
        {0, 100, 10, Refusal::OffBoard},    {0, -1, 10, Refusal::OffBoard},
        {0, 15, 10, Refusal::DoesNotFit},  // a lying bar of 5 over column 1
        {2, 9, 10, Refusal::DoesNotFit},   // a standing domino over the top row
        {2, 5, 10, Refusal::DoesNotFit},   // on an occupied cell
        {0, 55, 5, Refusal::TimeBackwards},
    };
    ASSERT_TRUE(game->advance(10).end == End::None);
    const rules::Cells before = codesOf(*game);
    for (const Case& c : cases) {
        EXPECT_EQ(game->place(c.slot, c.index, c.ms).refusal, c.refusal)
            << "slot " << c.slot << " cell " << c.index;
        EXPECT_EQ(codesOf(*game), before);
        EXPECT_EQ(game->tray().size(), 2u);
        EXPECT_EQ(game->score(), 10u);
    }
}

TEST(Resume, RefusesPositionsNoGameCanBeIn) {
    std::array<int, 100> cells = emptyCells();
    const std::vector<Position> bad = {
        {cells, {kLeft + 19}, 0},            // no such piece
        {cells, {0x3000}, 0},                // two slot bits
        {cells, {kLeft + 1, kLeft + 2}, 0},  // two pieces in one slot
        {cells, {5}, 0},                     // no slot bit
        {cells, {kLeft}, kScoreCap + 1},
    };
    for (const Position& position : bad)
        EXPECT_FALSE(BoardGame::resume(
            Mode::OnePlayer, [] { return 0u; }, position));
    cells[3] = 19;
    EXPECT_FALSE(BoardGame::resume(Mode::OnePlayer, [] { return 0u; }, {cells, {kLeft}, 0}));
}

TEST(Resume, AnEmptyTrayIsDealtAndPiecesGoInSlotOrder) {
    std::array<int, 100> cells = emptyCells();
    Seeded random(9);
    auto dealt = BoardGame::resume(Mode::OnePlayer, random.source(), {cells, {}, 0});
    ASSERT_TRUE(dealt);
    EXPECT_EQ(dealt->tray().size(), 3u);
    auto kept =
        BoardGame::resume(Mode::OnePlayer, random.source(), {cells, {kRight + 4, kLeft + 7}, 0});
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::vector<unsigned>(kept->tray().begin(), kept->tray().end()),
              (std::vector<unsigned>{kLeft + 7, kRight + 4}));
}

// A screen sets up positions with arrange: the game goes on from them, nothing drawn, the bonus
// sets still due kept, and an end reached before cleared until the next test.
TEST(Arrange, GoesOnFromThePositionWithTheBonusSetsStillDue) {
    int draws = 0;
    auto game = BoardGame::resume(Mode::HardMode, [&draws] { return ++draws, 77u; },
                                  {emptyCells(), {kLeft + 0, kMiddle + 14, kRight + 0}, 0});
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->place(0, 0, 0).bonusWon);
    const int drawsBefore = draws;

    std::array<int, 100> full;
    full.fill(0);
    full[99] = kEmptyCell;  // room for a single square only: the 3 x 3 block fits nowhere
    const Position blocked{full, {kMiddle + 14}, 150};
    ASSERT_TRUE(game->arrange(blocked));
    EXPECT_EQ(game->position().cells, blocked.cells);
    EXPECT_EQ(game->position().tray, blocked.tray);
    EXPECT_EQ(game->score(), 150u);
    EXPECT_EQ(game->bonusesDue(), 1) << "the set won before still lands";
    EXPECT_FALSE(game->over()) << "no end test until the game asks for one";
    EXPECT_TRUE(game->landOldestBonus());
    EXPECT_EQ(game->end(), End::Blocked);

    const Position open{emptyCells(), {kRight + 0, kLeft + 3}, 150};
    EXPECT_FALSE(game->arrange({emptyCells(), {kLeft + 19}, 0})) << "no such piece";
    EXPECT_EQ(game->position().cells, full) << "a refused position changes nothing";
    ASSERT_TRUE(game->arrange(open));
    EXPECT_FALSE(game->over());
    EXPECT_EQ(game->position().tray, (std::vector<unsigned>{kLeft + 3, kRight + 0}))
        << "in slot order";
    EXPECT_EQ(draws, drawsBefore) << "arranging draws nothing";
    EXPECT_TRUE(game->place(2, 50, 0).placed());

    draws = 0;
    auto arranged = BoardGame::arranged(Mode::OnePlayer, [&draws] { return ++draws, 5u; },
                                        {emptyCells(), {}, 0});
    ASSERT_TRUE(arranged);
    EXPECT_TRUE(arranged->tray().empty()) << "not dealt, unlike a resumed game";
    EXPECT_EQ(draws, 0);
}

// ---------------------------------------------------------------------------------------------
// Many random games, every move checked against the cell-code rules.

// How much a player likes a placement: the lines it fills, then its edges touching a wall or an
// occupied cell.
int placementValue(const rules::Cells& before, const rules::Cells& after,
                   const std::vector<int>& fitList) {
    int contacts = 0;
    for (int index : fitList) {
        const int c = index / 10, r = index % 10;
        for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int nc = c + dc, nr = r + dr;
            contacts +=
                nc < 0 || nc > 9 || nr < 0 || nr > 9 || rules::isOccupied(before[nc * 10 + nr]);
        }
    }
    return 100 * rules::fullLines(after).count() + contacts;
}

TEST(RandomGames, FollowTheRulesAndScoreTheSumOfTheirMoves) {
    std::mt19937 player(2026);
    int games = 0, blocked = 0, timeUp = 0, bonuses = 0;
    for (Mode mode : {Mode::TimePlay, Mode::OnePlayer, Mode::HardMode})
        for (int n = 0; n < 200; ++n, ++games) {
            Seeded random(static_cast<std::uint32_t>(games));
            BoardGame game(mode, random.source());
            std::uint64_t sum = 0;
            std::int64_t ms = 0;
            while (!game.over()) {
                // Most tries miss: a few tens of milliseconds each, so that games last.
                ms += std::uniform_int_distribution<int>(0, 1500)(player);
                const rules::Cells cells = codesOf(game);
                int slot = std::uniform_int_distribution<int>(0, 2)(player);
                int index = std::uniform_int_distribution<int>(0, 99)(player);
                // Most tries are a good placement (most lines, then most edges touching walls
                // and squares), so that games get far: to the clock, to hard mode's bonus.
                if (player() % 8 != 0) {
                    int best = -1;
                    for (unsigned code : game.tray())
                        for (int i = 0; i < 100; ++i) {
                            std::vector<int> fitList;
                            const int piece = static_cast<int>(code & 0xFF);
                            if (rules::isOccupied(cells[i]) ||
                                !rules::fits(cells, piece, i, &fitList))
                                continue;
                            rules::Cells after = cells;
                            for (int taken : fitList) after[taken] = rules::kOccupiedBit;
                            if (const int value = placementValue(cells, after, fitList);
                                value > best)
                                best = value, slot = rules::slotOf(code), index = i;
                        }
                }
                int id = -1;
                for (unsigned code : game.tray())
                    if (rules::slotOf(code) == slot) id = static_cast<int>(code & 0xFF);
                const std::int64_t due = game.bonusesDue() ? ms : -1;
                const Placement move = game.place(slot, index, ms);
                if (move.refusal == Refusal::GameOver) break;
                // Bonus blocks that landed before the move change the cells it was tried on.
                if (due < 0) {
                    const bool fits = id >= 0 && !rules::isOccupied(cells[index]) &&
                                      rules::fits(cells, id, index, nullptr);
                    ASSERT_EQ(move.placed(), fits) << "id " << id << " cell " << index;
                }
                if (!move.placed()) continue;
                unsigned linePoints = 0;
                for (int k = 0; k < move.lineCount; ++k) linePoints += move.lines[k].points;
                ASSERT_EQ(linePoints, move.linePoints);
                ASSERT_EQ(move.squarePoints, static_cast<unsigned>(rules::squareCount(id)));
                ASSERT_EQ(rules::fullLines(codesOf(game)).count(), 0);
                sum += move.points() + (move.bonusWon ? kBonusPoints : 0);
                bonuses += move.bonusWon;
                ASSERT_EQ(game.score(), sum);
            }
            // Over means no waiting piece fits, or the clock ran out.
            bool anyFits = false;
            for (unsigned code : game.tray())
                anyFits =
                    anyFits || !rules::fitsNowhere(codesOf(game), static_cast<int>(code & 0xFF));
            if (game.end() == End::Blocked) {
                ++blocked;
                ASSERT_FALSE(anyFits);
            } else {
                ++timeUp;
                ASSERT_EQ(mode, Mode::TimePlay);
            }
        }
    EXPECT_GT(blocked, 200);
    EXPECT_GT(timeUp, 0);
    EXPECT_GT(bonuses, 0);
}

}  // namespace
}  // namespace quorvex::model
