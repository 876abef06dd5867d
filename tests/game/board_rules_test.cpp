// The board rules against their tables: catalogue, fit ranges, lines, points, game over,
// draws.
//
//   test oracles; catalogue; fit test; full lines; points, time bonus and clearing delays;
//   game-over search; cell permutation; drawing a piece
#include "core/BoardRules.h"

// standard library
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

// libraries
#include <gtest/gtest.h>

namespace quorvex::rules {
namespace {

// ---------------------------------------------------------------------------------------------
// Test oracles, written from the rules independently of the code under test.

constexpr int kOccupied = kOccupiedBit;  // an occupied tag: 0x1000 + id 0

// The piece catalogue, as published: squares (dx, dy), reference square first.
const std::vector<std::vector<std::pair<int, int>>> kCatalogueShapes = {
    {{0, 0}},                                                                     // 0
    {{0, 0}, {1, 0}},                                                             // 1
    {{0, 0}, {0, 1}},                                                             // 2
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},                                             // 3
    {{0, 0}, {0, 1}, {1, 1}},                                                     // 4
    {{0, 0}, {0, 1}, {-1, 1}},                                                    // 5
    {{0, 0}, {1, 0}, {0, 1}},                                                     // 6
    {{0, 0}, {-1, 0}, {0, 1}},                                                    // 7
    {{0, 0}, {1, 0}, {-1, 0}},                                                    // 8
    {{0, 0}, {0, 1}, {0, 2}},                                                     // 9
    {{0, 0}, {0, 1}, {0, 2}, {-1, 0}, {-2, 0}},                                   // 10
    {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},                                     // 11
    {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},                                     // 12
    {{0, 0}, {0, 1}, {0, 2}, {-1, 2}, {-2, 2}},                                   // 13
    {{0, 0}, {-1, 2}, {0, 2}, {1, 2}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}},  // 14
    {{0, 0}, {-1, 0}, {1, 0}, {2, 0}},                                            // 15
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}},                                             // 16
    {{0, 0}, {-1, 0}, {-2, 0}, {1, 0}, {2, 0}},                                   // 17
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},                                     // 18
};

// The fit test from first principles: every square on the board (in column and row,
// so nothing wraps) and every square but the reference one on an empty cell.
bool oracleFits(const Cells& cells, int id, int index) {
    if (id < 0 || id >= kPieceCount) return false;
    const int c = index / 10, r = index % 10;
    for (std::size_t k = 0; k < kCatalogueShapes[id].size(); ++k) {
        const auto [dx, dy] = kCatalogueShapes[id][k];
        if (c + dx < 0 || c + dx > 9 || r + dy < 0 || r + dy > 9) return false;
        if (k > 0 && (cells[(c + dx) * 10 + r + dy] & 0x1000) != 0) return false;
    }
    return true;
}

// The game-over test stated as "no empty cell that the piece fits on".
bool oracleFitsNowhere(const Cells& cells, int id) {
    for (int c = 0; c < kCellCount; ++c)
        if ((cells[c] & 0x1000) == 0 && fits(cells, id, c, nullptr)) return false;
    return true;
}

Cells emptyBoard() {
    Cells cells;
    cells.fill(kEmptyCode);
    return cells;
}
Cells fullBoard() {
    Cells cells;
    cells.fill(kOccupied);
    return cells;
}

// A board with each cell occupied with probability density; occupied cells carry varied ids so
// that only bit 0x1000 can matter.
Cells randomBoard(std::mt19937& rng, double density) {
    std::bernoulli_distribution occupied(density);
    std::uniform_int_distribution<int> anyId(0, 18);
    Cells cells;
    for (int& cell : cells) cell = occupied(rng) ? kOccupiedBit + anyId(rng) : kEmptyCode;
    return cells;
}

const std::vector<double> kDensities = {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 1.0};

// ---------------------------------------------------------------------------------------------
// Catalogue

TEST(RulesCatalogue, SquaresAreThoseOfTheCatalogueInOrder) {
    for (int id = 0; id < kPieceCount; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        const auto squares = squaresOf(id);
        ASSERT_EQ(squares.size(), kCatalogueShapes[id].size());
        for (std::size_t k = 0; k < squares.size(); ++k) {
            EXPECT_EQ(squares[k].dx, kCatalogueShapes[id][k].first) << "square " << k;
            EXPECT_EQ(squares[k].dy, kCatalogueShapes[id][k].second) << "square " << k;
        }
    }
}

TEST(RulesCatalogue, SquareCounts) {
    const int expected[kPieceCount] = {1, 2, 2, 4, 3, 3, 3, 3, 3, 3, 5, 5, 5, 5, 9, 4, 4, 5, 5};
    for (int id = 0; id < kPieceCount; ++id) {
        EXPECT_EQ(squareCount(id), expected[id]) << "id " << id;
        EXPECT_EQ(squareCount(id), static_cast<int>(squaresOf(id).size())) << "id " << id;
    }
    // The catalogue's edge cases.
    EXPECT_EQ(squareCount(0), 1);
    EXPECT_EQ(squareCount(14), 9);
    for (int id : {10, 11, 12, 13, 17, 18}) EXPECT_EQ(squareCount(id), 5) << "id " << id;
}

TEST(RulesCatalogue, ReferenceSquareFirstAndSquaresDistinct) {
    for (int id = 0; id < kPieceCount; ++id) {
        const auto squares = squaresOf(id);
        ASSERT_FALSE(squares.empty()) << "id " << id;
        EXPECT_EQ(squares[0].dx, 0) << "id " << id;
        EXPECT_EQ(squares[0].dy, 0) << "id " << id;
        std::set<std::pair<int, int>> seen;
        for (const Square& s : squares) seen.insert({s.dx, s.dy});
        EXPECT_EQ(seen.size(), squares.size()) << "id " << id;
    }
}

TEST(RulesCatalogue, InvalidIdsHaveNoSquares) {
    for (int id : {-1, -14, 19, 20, 21, 100, 255, INT_MIN, INT_MAX}) {
        EXPECT_TRUE(squaresOf(id).empty()) << "id " << id;
        EXPECT_EQ(squareCount(id), 0) << "id " << id;
    }
}

TEST(RulesCatalogue, RandomTableWeights) {
    // Ids 1, 2, 3, 8, 9, 15, 16, 17, 18 weight 2; the others weight 1; 28 in all.
    const std::set<int> weightTwo = {1, 2, 3, 8, 9, 15, 16, 17, 18};
    std::map<int, int> weights;
    for (int id : kRandomGroupTable) ++weights[id];
    ASSERT_EQ(weights.size(), 19u);
    for (int id = 0; id < kPieceCount; ++id)
        EXPECT_EQ(weights[id], weightTwo.count(id) ? 2 : 1) << "id " << id;
    EXPECT_EQ(kRandomGroupTable[0], 0);
}

struct SlotCase {
    const char* label;
    unsigned code;
    int slot;
};
class RulesSlotOf : public ::testing::TestWithParam<SlotCase> {};
TEST_P(RulesSlotOf, NamesTheSlotOfTheBit) {
    EXPECT_EQ(slotOf(GetParam().code), GetParam().slot);
}
INSTANTIATE_TEST_SUITE_P(
    OfferCodes, RulesSlotOf,
    ::testing::Values(SlotCase{"left", 0x2000 + 3, 0}, SlotCase{"leftBare", 0x2000, 0},
                      SlotCase{"middle", 0x4000 + 14, 1}, SlotCase{"right", 0x8000 + 18, 2},
                      SlotCase{"rightId0", 0x8000, 2}, SlotCase{"noSlotBit", 17, -1},
                      SlotCase{"zero", 0, -1}, SlotCase{"snapshotEmptySlot", 1, -1},
                      SlotCase{"occupiedTagIsNoSlot", 0x1000 + 5, -1}),
    [](const ::testing::TestParamInfo<SlotCase>& param) { return std::string(param.param.label); });

TEST(RulesCells, Addressing) {
    EXPECT_EQ(columnOf(0), 0);
    EXPECT_EQ(rowOf(0), 0);
    EXPECT_EQ(columnOf(9), 0);
    EXPECT_EQ(rowOf(9), 9);
    EXPECT_EQ(columnOf(90), 9);
    EXPECT_EQ(rowOf(90), 0);
    EXPECT_EQ(columnOf(99), 9);
    EXPECT_EQ(rowOf(99), 9);
    EXPECT_FALSE(isOccupied(kEmptyCode));
    EXPECT_TRUE(isOccupied(0x1000));
    EXPECT_TRUE(isOccupied(0x1000 + 18));
    EXPECT_FALSE(isOccupied(0x0FFF));  // only bit 0x1000 counts
}

// ---------------------------------------------------------------------------------------------
// Fit test

struct FitRange {
    int id, minColumn, maxColumn, minRow, maxRow;
};
// The fit-range table, transcribed ("c >= 2" as 2..9 and so on).
const FitRange kPublishedFitRanges[kPieceCount] = {
    {0, 0, 9, 0, 9},  {1, 0, 8, 0, 9},  {2, 0, 9, 0, 8},  {3, 0, 8, 0, 8},  {4, 0, 8, 0, 8},
    {5, 1, 9, 0, 8},  {6, 0, 8, 0, 8},  {7, 1, 9, 0, 8},  {8, 1, 8, 0, 9},  {9, 0, 9, 0, 7},
    {10, 2, 9, 0, 7}, {11, 0, 7, 0, 7}, {12, 0, 7, 0, 7}, {13, 2, 9, 0, 7}, {14, 1, 8, 0, 7},
    {15, 1, 7, 0, 9}, {16, 0, 9, 0, 6}, {17, 2, 7, 0, 9}, {18, 0, 9, 0, 5},
};

bool inPublishedRange(int id, int index) {
    const FitRange& r = kPublishedFitRanges[id];
    const int c = index / 10, row = index % 10;
    return c >= r.minColumn && c <= r.maxColumn && row >= r.minRow && row <= r.maxRow;
}

TEST(RulesFits, RangeTableIsWhereAllSquaresLieOnTheBoard) {
    // Checks the transcription above against the shapes, so the two oracles agree.
    const Cells cells = emptyBoard();
    for (int id = 0; id < kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index)
            EXPECT_EQ(inPublishedRange(id, index), oracleFits(cells, id, index))
                << "id " << id << " cell " << index;
}

TEST(RulesFits, EmptyBoardFitsExactlyInTheRange) {
    const Cells cells = emptyBoard();
    for (int id = 0; id < kPieceCount; ++id) {
        int fitting = 0;
        for (int index = 0; index < kCellCount; ++index) {
            const bool fit = fits(cells, id, index, nullptr);
            EXPECT_EQ(fit, inPublishedRange(id, index)) << "id " << id << " cell " << index;
            fitting += fit;
        }
        const FitRange& r = kPublishedFitRanges[id];
        EXPECT_EQ(fitting, (r.maxColumn - r.minColumn + 1) * (r.maxRow - r.minRow + 1))
            << "id " << id;
    }
}

TEST(RulesFits, FitListIsTheReferenceCellThenTheSquaresInCatalogueOrder) {
    const Cells cells = emptyBoard();
    for (int id = 0; id < kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index) {
            if (!inPublishedRange(id, index)) continue;
            std::vector<int> list = {-7};  // appended to, never replaced
            ASSERT_TRUE(fits(cells, id, index, &list)) << "id " << id << " cell " << index;
            std::vector<int> expected = {-7};
            for (const auto& [dx, dy] : kCatalogueShapes[id])
                expected.push_back(index + 10 * dx + dy);
            EXPECT_EQ(list, expected) << "id " << id << " cell " << index;
            EXPECT_EQ(list[1], index);
        }
}

TEST(RulesFits, AgreesWithTheOracleOnRandomBoards) {
    std::mt19937 rng(20240601u);
    int fitCount = 0, noFitCount = 0;
    for (double density : kDensities)
        for (int board = 0; board < 40; ++board) {
            const Cells cells = randomBoard(rng, density);
            for (int id = 0; id < kPieceCount; ++id)
                for (int index = 0; index < kCellCount; ++index) {
                    std::vector<int> list = {1, 2, 3};
                    const bool fit = fits(cells, id, index, &list);
                    const bool expected = oracleFits(cells, id, index);
                    ASSERT_EQ(fit, expected) << "density " << density << " board " << board
                                             << " id " << id << " cell " << index;
                    // On success squareCount cells are appended; on failure nothing is.
                    EXPECT_EQ(list.size(), 3u + (fit ? squaresOf(id).size() : 0u));
                    (fit ? fitCount : noFitCount) += 1;
                }
        }
    EXPECT_GT(fitCount, 1000);
    EXPECT_GT(noFitCount, 1000);
}

TEST(RulesFits, ReferenceCellStateIsNotTested) {
    for (int id = 0; id < kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index) {
            Cells cells = emptyBoard();
            cells[index] = kOccupiedBit + 9;
            EXPECT_EQ(fits(cells, id, index, nullptr), inPublishedRange(id, index))
                << "id " << id << " cell " << index;
        }
}

TEST(RulesFits, AnyOtherOccupiedSquareBlocks) {
    // For every placement in range, occupying any one non-reference square makes it fail and
    // leaves the list untouched; occupying a cell outside the piece does not matter.
    for (int id = 0; id < kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index) {
            if (!inPublishedRange(id, index)) continue;
            std::set<int> pieceCells;
            for (const auto& [dx, dy] : kCatalogueShapes[id])
                pieceCells.insert(index + 10 * dx + dy);
            for (int blocked = 0; blocked < kCellCount; ++blocked) {
                if (blocked == index) continue;
                Cells cells = emptyBoard();
                cells[blocked] = kOccupied;
                std::vector<int> list;
                const bool fit = fits(cells, id, index, &list);
                EXPECT_EQ(fit, pieceCells.count(blocked) == 0)
                    << "id " << id << " cell " << index << " blocked " << blocked;
                if (!fit) {
                    EXPECT_TRUE(list.empty());
                }
            }
        }
}

TEST(RulesFits, NothingWrapsFromTheTopRowIntoTheNextColumn) {
    // Upward squares from row 9 (or near it) would land on index + 1, the bottom of the next
    // column, which is on the array and empty here: still no fit.
    const Cells cells = emptyBoard();
    for (int column = 0; column < 10; ++column) {
        const int top = column * 10 + 9;
        for (int id : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 18})
            EXPECT_FALSE(fits(cells, id, top, nullptr)) << "id " << id << " cell " << top;
        EXPECT_FALSE(fits(cells, 9, top - 1, nullptr)) << "bar of 3 from row 8, column " << column;
        EXPECT_FALSE(fits(cells, 16, top - 2, nullptr)) << "bar of 4 from row 7";
        EXPECT_FALSE(fits(cells, 18, top - 3, nullptr)) << "bar of 5 from row 6";
        EXPECT_TRUE(fits(cells, 18, top - 4, nullptr)) << "bar of 5 from row 5";
    }
    // Leftward squares from column 0 would be negative or wrap into the previous column's top.
    for (int row = 0; row < 10; ++row) {
        for (int id : {5, 7, 8, 10, 13, 14, 15, 17})
            EXPECT_FALSE(fits(cells, id, row, nullptr)) << "id " << id << " cell " << row;
        // rightward squares from column 9 would run off the array or wrap
        for (int id : {1, 3, 4, 6, 8, 11, 12, 14, 15, 17})
            EXPECT_FALSE(fits(cells, id, 90 + row, nullptr)) << "id " << id << " row " << row;
    }
}

TEST(RulesFits, LyingBarOfFiveOverColumnOneOrTwo) {
    Cells cells = emptyBoard();
    for (int row = 0; row < 10; ++row) {
        EXPECT_FALSE(fits(cells, 17, 10 + row, nullptr)) << "column 1, row " << row;
        EXPECT_TRUE(fits(cells, 17, 20 + row, nullptr)) << "column 2, row " << row;
        EXPECT_TRUE(fits(cells, 17, 70 + row, nullptr)) << "column 7, row " << row;
        EXPECT_FALSE(fits(cells, 17, 80 + row, nullptr)) << "column 8, row " << row;
    }
    std::vector<int> list;
    ASSERT_TRUE(fits(cells, 17, 23, &list));
    EXPECT_EQ(list, (std::vector<int>{23, 13, 3, 33, 43}));
    // One of the five cells occupied: no fit.
    cells[3] = kOccupiedBit + 17;
    EXPECT_FALSE(fits(cells, 17, 23, nullptr));
}

TEST(RulesFits, StandingDominoOverTheTopRow) {
    const Cells cells = emptyBoard();
    for (int column = 0; column < 10; ++column) {
        EXPECT_FALSE(fits(cells, 2, column * 10 + 9, nullptr)) << "column " << column;
        EXPECT_TRUE(fits(cells, 2, column * 10 + 8, nullptr)) << "column " << column;
    }
}

TEST(RulesFits, InvalidIdsAndCellsNeverFit) {
    const Cells cells = emptyBoard();
    for (int id : {-1, 19, 20, 21, 255, INT_MIN, INT_MAX})
        for (int index = 0; index < kCellCount; ++index) {
            std::vector<int> list;
            EXPECT_FALSE(fits(cells, id, index, &list)) << "id " << id;
            EXPECT_TRUE(list.empty());
        }
    for (int index : {-1, 100, 1000, INT_MIN})
        EXPECT_FALSE(fits(cells, 0, index, nullptr)) << "cell " << index;
}

// ---------------------------------------------------------------------------------------------
// Full lines

Cells withColumns(Cells cells, std::initializer_list<int> columns) {
    for (int c : columns)
        for (int r = 0; r < 10; ++r) cells[c * 10 + r] = kOccupiedBit + 3;
    return cells;
}
Cells withRows(Cells cells, std::initializer_list<int> rows) {
    for (int r : rows)
        for (int c = 0; c < 10; ++c) cells[c * 10 + r] = kOccupiedBit + 8;
    return cells;
}

struct LinesCase {
    const char* label;
    Cells cells;
    std::vector<int> columns, rows;
};
class RulesFullLinesCases : public ::testing::TestWithParam<LinesCase> {};
TEST_P(RulesFullLinesCases, FindsEveryFullLineAscending) {
    const LinesCase& c = GetParam();
    const Cells before = c.cells;
    const FullLines lines = fullLines(c.cells);
    EXPECT_EQ(lines.columns, c.columns);
    EXPECT_EQ(lines.rows, c.rows);
    EXPECT_EQ(lines.count(), static_cast<int>(c.columns.size() + c.rows.size()));
    EXPECT_EQ(c.cells, before);
}

Cells almostFullColumn() {
    Cells cells = withColumns(emptyBoard(), {4});
    cells[47] = kEmptyCode;
    return cells;
}
Cells fiveColumnsByALyingBar() {
    // Columns 3 to 7 full but for row 4; a lying bar of 5 (id 17) at cell 54 completes them.
    Cells cells = withColumns(emptyBoard(), {3, 4, 5, 6, 7});
    for (int c = 3; c <= 7; ++c) cells[c * 10 + 4] = kEmptyCode;
    std::vector<int> list;
    EXPECT_TRUE(fits(cells, 17, 54, &list));
    for (int index : list) cells[index] = kOccupiedBit + 17;
    return cells;
}
Cells oddTagsOnlyBitCounts() {
    // Column 2 made of varied occupied tags; column 6 of tags without bit 0x1000.
    Cells cells = emptyBoard();
    for (int r = 0; r < 10; ++r) {
        cells[20 + r] = 0x1000 + r;
        cells[60 + r] = 0x0FFF - r;
    }
    return cells;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RulesFullLinesCases,
    ::testing::Values(
        LinesCase{"empty", emptyBoard(), {}, {}},
        LinesCase{
            "full", fullBoard(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        LinesCase{"rowZeroAndColumnZero", withRows(withColumns(emptyBoard(), {0}), {0}), {0}, {0}},
        LinesCase{"fiveColumnsAtOnce", fiveColumnsByALyingBar(), {3, 4, 5, 6, 7}, {}},
        LinesCase{"columnsAscending", withColumns(emptyBoard(), {9, 2, 5}), {2, 5, 9}, {}},
        LinesCase{"rowsAscending", withRows(emptyBoard(), {8, 0, 3}), {}, {0, 3, 8}},
        LinesCase{
            "crossingLines", withRows(withColumns(emptyBoard(), {1, 8}), {2, 9}), {1, 8}, {2, 9}},
        LinesCase{"nineOfTenIsNotFull", almostFullColumn(), {}, {}},
        LinesCase{"onlyBit0x1000Counts", oddTagsOnlyBitCounts(), {2}, {}}),
    [](const ::testing::TestParamInfo<LinesCase>& param) {
        return std::string(param.param.label);
    });

TEST(RulesFullLines, RowZeroAndColumnZeroScoreBothLines) {
    // One piece at corner cell 0 fills row 0 and column 0: 19 cells, 2 lines, 30 points.
    Cells cells = withRows(withColumns(emptyBoard(), {0}), {0});
    cells[0] = kEmptyCode;
    ASSERT_EQ(fullLines(cells).count(), 0);
    cells[0] = kOccupied;
    const FullLines lines = fullLines(cells);
    std::set<int> cleared;
    for (int c : lines.columns)
        for (int k = 0; k < 10; ++k) cleared.insert(c * 10 + k);
    for (int r : lines.rows)
        for (int k = 0; k < 10; ++k) cleared.insert(k * 10 + r);
    EXPECT_EQ(cleared.size(), 19u);
    EXPECT_EQ(linePoints(lines.count()), 30u);
}

// ---------------------------------------------------------------------------------------------
// Points, time bonus and clearing delays

TEST(RulesPoints, TableOfLinePoints) {
    const unsigned points[] = {0, 10, 30, 60, 100, 150, 210};
    const unsigned seconds[] = {0, 1, 3, 6, 10, 15, 21};
    for (int n = 0; n <= 6; ++n) {
        EXPECT_EQ(linePoints(n), points[n]) << "n " << n;
        EXPECT_EQ(triangle(n), seconds[n]) << "n " << n;
    }
}

TEST(RulesPoints, ExactForEveryLineCount) {
    for (int n = 0; n <= 20; ++n) {
        EXPECT_EQ(triangle(n), static_cast<unsigned>(n * (n + 1) / 2)) << "n " << n;
        EXPECT_EQ(linePoints(n), static_cast<unsigned>(10 * n * (n + 1) / 2)) << "n " << n;
    }
    EXPECT_EQ(linePoints(20), 2100u);     // a full board: 10 columns and 10 rows
    EXPECT_EQ(5u + linePoints(5), 155u);  // the lying bar of 5 completing five columns
}

TEST(RulesPoints, NegativeCountsScoreNothing) {
    for (int n : {-1, -2, -10, INT_MIN}) {
        EXPECT_EQ(linePoints(n), 0u) << "n " << n;
        EXPECT_EQ(triangle(n), 0u) << "n " << n;
    }
}

TEST(RulesClearingDelay, RunsOutwardsFromTheMiddle) {
    const double expected[10] = {0.225, 0.175, 0.125, 0.075, 0.025,
                                 0.025, 0.075, 0.125, 0.175, 0.225};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(clearingDelay(k), expected[k], 1e-12) << "k " << k;
    EXPECT_DOUBLE_EQ(clearingDelay(4), 0.025);
    EXPECT_DOUBLE_EQ(clearingDelay(5), 0.025);
    EXPECT_DOUBLE_EQ(clearingDelay(0), 0.225);
    EXPECT_DOUBLE_EQ(clearingDelay(9), 0.225);
}

// ---------------------------------------------------------------------------------------------
// Game-over search

TEST(RulesFitsNowhere, AgreesWithTheFitTestOnRandomBoards) {
    std::mt19937 rng(0x51ED5EEDu);
    std::map<int, std::pair<int, int>> outcomes;  // id -> (fits somewhere, fits nowhere)
    for (double density : kDensities)
        for (int board = 0; board < 300; ++board) {
            const Cells cells = randomBoard(rng, density);
            for (int id = 0; id < kPieceCount; ++id) {
                const bool nowhere = fitsNowhere(cells, id);
                // Id 0 fits by decree, even on a full board that the game can never leave.
                const bool expected = id == 0 ? false : oracleFitsNowhere(cells, id);
                ASSERT_EQ(nowhere, expected)
                    << "density " << density << " board " << board << " id " << id;
                (nowhere ? outcomes[id].second : outcomes[id].first) += 1;
            }
        }
    // Both answers occur for every id but 0, so the comparison is not vacuous.
    for (int id = 1; id < kPieceCount; ++id) {
        EXPECT_GT(outcomes[id].first, 50) << "id " << id;
        EXPECT_GT(outcomes[id].second, 50) << "id " << id;
    }
}

TEST(RulesFitsNowhere, EveryPlacementAloneOnAFullBoard) {
    // The board is full except for one placement's cells: the piece fits; with any one of those
    // cells occupied (or, for the reference cell, the fit test's caller refusing it) it does not.
    for (int id = 1; id < kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index) {
            if (!inPublishedRange(id, index)) continue;
            Cells cells = fullBoard();
            std::vector<int> pieceCells;
            for (const auto& [dx, dy] : kCatalogueShapes[id])
                pieceCells.push_back(index + 10 * dx + dy);
            for (int c : pieceCells) cells[c] = kEmptyCode;
            EXPECT_FALSE(fitsNowhere(cells, id)) << "id " << id << " at " << index;
            for (int c : pieceCells) {
                Cells blocked = cells;
                blocked[c] = kOccupied;
                EXPECT_TRUE(fitsNowhere(blocked, id))
                    << "id " << id << " at " << index << " blocked " << c;
            }
        }
}

TEST(RulesFitsNowhere, ShapesWrappedAcrossAnEdgeDoNotCount) {
    // Every out-of-range reference cell whose raw cells index + 10 dx + dy all lie in 0 to 99
    // (so the shape wraps from a column's top into the next column's bottom): with only those
    // cells free on a full board the piece fits nowhere. The same cell set can never be a valid
    // placement, since two placements of one shape differ by a constant index shift.
    int wrapped = 0;
    for (int id = 1; id < kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index) {
            if (inPublishedRange(id, index)) continue;
            Cells cells = fullBoard();
            bool onArray = true;
            for (const auto& [dx, dy] : kCatalogueShapes[id]) {
                const int c = index + 10 * dx + dy;
                onArray = onArray && c >= 0 && c < kCellCount;
                if (onArray) cells[c] = kEmptyCode;
            }
            if (!onArray) continue;
            ++wrapped;
            EXPECT_TRUE(fitsNowhere(cells, id)) << "id " << id << " wrapped at " << index;
        }
    EXPECT_GT(wrapped, 100);
}

TEST(RulesFitsNowhere, LargeCornerFitsOverAnOccupiedBoxCorner) {
    // Id 13: only b + 2, b + 12, b + 20, b + 21, b + 22 are free; b itself is occupied.
    for (int column = 0; column <= 7; ++column)
        for (int row = 0; row <= 7; ++row) {
            const int b = column * 10 + row;
            Cells cells = fullBoard();
            for (int offset : {2, 12, 20, 21, 22}) cells[b + offset] = kEmptyCode;
            ASSERT_TRUE(isOccupied(cells[b]));
            EXPECT_FALSE(fitsNowhere(cells, 13)) << "b " << b;
            // The reference cell is b + 20, the corner of the two arms.
            EXPECT_TRUE(fits(cells, 13, b + 20, nullptr)) << "b " << b;
        }
}

TEST(RulesFitsNowhere, SingleHolesEndTheGameUnlessASingleSquareWaits) {
    // Free cells form a checkerboard, and a sparser pattern of isolated holes.
    Cells checker = fullBoard(), sparse = fullBoard();
    for (int index = 0; index < kCellCount; ++index) {
        if ((columnOf(index) + rowOf(index)) % 2 == 0) checker[index] = kEmptyCode;
        if (columnOf(index) % 3 == 1 && rowOf(index) % 4 == 2) sparse[index] = kEmptyCode;
    }
    for (const Cells* cells : {&checker, &sparse}) {
        EXPECT_FALSE(fitsNowhere(*cells, 0));
        for (int id = 1; id < kPieceCount; ++id)
            EXPECT_TRUE(fitsNowhere(*cells, id)) << "id " << id;
    }
}

TEST(RulesFitsNowhere, EmptyAndFullBoards) {
    const Cells empty = emptyBoard(), full = fullBoard();
    for (int id = 0; id < kPieceCount; ++id) {
        EXPECT_FALSE(fitsNowhere(empty, id)) << "id " << id;
        EXPECT_EQ(fitsNowhere(full, id), id != 0) << "id " << id;
    }
}

TEST(RulesFitsNowhere, IdsWithoutACheckerCountAsFitting) {
    const Cells full = fullBoard();
    for (int id : {-1, -100, 19, 20, 21, 255, INT_MIN, INT_MAX})
        EXPECT_FALSE(fitsNowhere(full, id)) << "id " << id;
}

TEST(RulesFitsNowhere, OnlyTheLastFreeSpotCounts) {
    // Scanning in index order must not stop early: the only place is at the board's far corner.
    Cells cells = fullBoard();
    for (int c : {99, 98, 89, 88}) cells[c] = kEmptyCode;  // a 2 x 2 hole at the top right
    EXPECT_FALSE(fitsNowhere(cells, 3));
    EXPECT_FALSE(fitsNowhere(cells, 1));
    EXPECT_FALSE(fitsNowhere(cells, 2));
    for (int id : {4, 5, 6, 7}) EXPECT_FALSE(fitsNowhere(cells, id)) << "id " << id;
    for (int id : {8, 9, 14, 15, 16, 17, 18}) EXPECT_TRUE(fitsNowhere(cells, id)) << "id " << id;
}

// ---------------------------------------------------------------------------------------------
// Cell permutation

TEST(RulesCellPermutation, IsAPermutationForManySeeds) {
    std::mt19937 rng(7u);
    std::vector<std::uint32_t> seeds = {0u, 1u, 2u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 200; ++i) seeds.push_back(rng());
    std::array<int, kCellCount> identity{};
    std::iota(identity.begin(), identity.end(), 0);
    for (std::uint32_t seed : seeds) {
        auto p = cellPermutation(seed);
        std::sort(p.begin(), p.end());
        EXPECT_EQ(p, identity) << "seed " << seed;
    }
}

TEST(RulesCellPermutation, DeterministicForASeed) {
    for (std::uint32_t seed : {0u, 1u, 99u, 0xDEADBEEFu}) {
        EXPECT_EQ(cellPermutation(seed), cellPermutation(seed)) << "seed " << seed;
    }
    EXPECT_NE(cellPermutation(1), cellPermutation(2));
}

TEST(RulesCellPermutation, OnlyTheLow31BitsOfTheSeedMatter) {
    for (std::uint32_t seed : {0u, 1u, 12345u, 0x7FFFFFFFu})
        EXPECT_EQ(cellPermutation(seed), cellPermutation(seed | 0x80000000u)) << "seed " << seed;
}

TEST(RulesCellPermutation, KnownSequences) {
    // Computed independently (in Python, unbounded integers masked to 31 bits).
    struct Golden {
        std::uint32_t seed;
        std::array<int, 20> first20;
    };
    const Golden golden[] = {
        {0u, {11, 19, 63, 73, 17, 10, 23, 34, 50, 12, 53, 47, 30, 71, 60, 21, 45, 35, 5, 82}},
        {1u, {3, 77, 22, 40, 21, 32, 76, 58, 89, 64, 24, 30, 35, 27, 61, 91, 60, 42, 96, 36}},
        {12345u, {94, 26, 99, 25, 58, 5, 77, 15, 72, 42, 59, 84, 31, 29, 7, 76, 35, 66, 48, 49}},
        {0xFFFFFFFFu,
         {68, 58, 67, 13, 37, 70, 4, 45, 1, 69, 57, 56, 71, 20, 19, 51, 95, 80, 66, 23}},
    };
    for (const Golden& g : golden) {
        const auto p = cellPermutation(g.seed);
        EXPECT_TRUE(std::equal(g.first20.begin(), g.first20.end(), p.begin())) << "seed " << g.seed;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing a piece

// A random source that returns scripted numbers and counts how many were taken.
class Script {
  public:
    explicit Script(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    std::function<std::uint32_t()> source() {
        return [this]() -> std::uint32_t {
            EXPECT_LT(taken_, values_.size()) << "the source was asked too often";
            return taken_ < values_.size() ? values_[taken_++] : 0u;
        };
    }
    std::size_t taken() const { return taken_; }

  private:
    std::vector<std::uint32_t> values_;
    std::size_t taken_ = 0;
};

constexpr std::uint32_t kIndexOf3x3 = 19;  // kRandomGroupTable[19] == 14

struct DrawCase {
    const char* label;
    std::vector<std::uint32_t> numbers;
    bool flagBefore;
    int id;
    bool flagAfter;
    std::size_t taken;
};
class RulesDrawPiece : public ::testing::TestWithParam<DrawCase> {};
TEST_P(RulesDrawPiece, FollowsThe3x3Rule) {
    const DrawCase& c = GetParam();
    Script script(c.numbers);
    bool flag = c.flagBefore;
    EXPECT_EQ(drawPieceId(script.source(), flag), c.id);
    EXPECT_EQ(flag, c.flagAfter);
    EXPECT_EQ(script.taken(), c.taken);
}
INSTANTIATE_TEST_SUITE_P(
    Scripted, RulesDrawPiece,
    ::testing::Values(
        DrawCase{"plainDraw", {5}, false, 3, false, 1},
        DrawCase{"plainDrawWithFlagSet", {24}, true, 17, true, 1},
        DrawCase{"indexZeroIsSingleSquare", {0}, false, 0, false, 1},
        DrawCase{"moduloTwentyEight", {28 + 7}, false, 4, false, 1},
        DrawCase{"largestNumber", {0xFFFFFFFFu}, false, 1, false, 1},  // 2^32 - 1 = 3 mod 28
        DrawCase{"first3x3SetsTheFlag", {kIndexOf3x3}, false, 14, true, 1},
        DrawCase{"first3x3ViaModulo", {kIndexOf3x3 + 28 * 1000}, false, 14, true, 1},
        DrawCase{"second3x3RedrawsPlain", {kIndexOf3x3, 24}, true, 17, true, 2},
        DrawCase{"second3x3RedrawsIndexZero", {kIndexOf3x3, 0}, true, 0, true, 2},
        DrawCase{"second3x3Redraws3x3GivesSingle", {kIndexOf3x3, kIndexOf3x3}, true, 0, true, 2},
        DrawCase{"second3x3RedrawModulo", {kIndexOf3x3, 28 + 27}, true, 18, true, 2}),
    [](const ::testing::TestParamInfo<DrawCase>& param) { return std::string(param.param.label); });

TEST(RulesDrawPiece, FirstDrawOfADeliveryHasTheTableWeights) {
    // All 28 first indexes with the flag clear: each id as often as the table holds it.
    std::map<int, int> counts;
    for (std::uint32_t index = 0; index < 28; ++index) {
        Script script({index});
        bool flag = false;
        ++counts[drawPieceId(script.source(), flag)];
        EXPECT_EQ(flag, index == kIndexOf3x3) << "index " << index;
        EXPECT_EQ(script.taken(), 1u);
    }
    const std::set<int> weightTwo = {1, 2, 3, 8, 9, 15, 16, 17, 18};
    for (int id = 0; id < kPieceCount; ++id)
        EXPECT_EQ(counts[id], weightTwo.count(id) ? 2 : 1) << "id " << id;
}

TEST(RulesDrawPiece, LaterDrawsOfADeliveryNeverGiveA3x3) {
    // All 28 x 28 (first, second) numbers with the flag set. The second number is only asked
    // for after a 3 x 3 block, and that draw's 3 x 3 becomes the single square. Out of 784: id 0
    // comes 28 + 2 times, every other id 29 times its weight, the 3 x 3 block never.
    std::map<int, int> counts;
    for (std::uint32_t first = 0; first < 28; ++first)
        for (std::uint32_t second = 0; second < 28; ++second) {
            Script script({first, second});
            bool flag = true;
            ++counts[drawPieceId(script.source(), flag)];
            EXPECT_TRUE(flag);
            EXPECT_EQ(script.taken(), first == kIndexOf3x3 ? 2u : 1u);
        }
    const std::set<int> weightTwo = {1, 2, 3, 8, 9, 15, 16, 17, 18};
    int total = 0;
    for (int id = 0; id < kPieceCount; ++id) {
        const int expected = id == 14 ? 0 : id == 0 ? 30 : 29 * (weightTwo.count(id) ? 2 : 1);
        EXPECT_EQ(counts[id], expected) << "id " << id;
        total += counts[id];
    }
    EXPECT_EQ(total, 784);
}

}  // namespace
}  // namespace quorvex::rules
