// The 128-bit rules against the cell-code rules on many random boards: the fit test of every id on
// every cell, the full lines and the game-over search.
#include "core/BitBoard.h"

// standard library
#include <random>

// libraries
#include <gtest/gtest.h>

// game
#include "core/BoardRules.h"

namespace quorvex::bits {
namespace {

// Boards from nearly empty to nearly full, some with full lines left in.
rules::Cells randomCells(std::mt19937& rng) {
    // Drawn once per board, so each board has its own density: 0 leaves every cell empty and 100
    // occupies them all.
    const int percent = std::uniform_int_distribution<int>(0, 100)(rng);
    std::uniform_int_distribution<int> roll(0, 99), anyId(0, 18);
    rules::Cells cells;
    for (int& cell : cells)
        cell = roll(rng) < percent ? rules::kOccupiedBit + anyId(rng) : rules::kEmptyCode;
    return cells;
}

constexpr int kBoards = 5000;

TEST(BitBoard, FitsAtAgreesWithTheRulesOnEveryIdAndCell) {
    // The fixed seed gives the same boards on every run, so a failing id and cell can be
    // reproduced.
    std::mt19937 rng(18);
    for (int n = 0; n < kBoards; ++n) {
        const rules::Cells cells = randomCells(rng);
        const Board board = fromCodes(cells);
        // Both ends of the range lie outside the valid ids, 0 to kPieceCount - 1, so the two sides
        // must also agree on ids that name no piece.
        for (int id = -1; id <= rules::kPieceCount; ++id)
            for (int index = 0; index < kCellCount; ++index) {
                // The cell-code side takes two checks, the cell itself being empty and then the
                // piece fitting; fitsAt has to answer both in one call.
                const bool old =
                    !rules::isOccupied(cells[index]) && rules::fits(cells, id, index, nullptr);
                ASSERT_EQ(fitsAt(board, id, index), old) << "id " << id << " cell " << index;
            }
    }
}

TEST(BitBoard, PieceAtCoversTheFitListsCells) {
    rules::Cells empty;
    empty.fill(rules::kEmptyCode);
    for (int id = 0; id < rules::kPieceCount; ++id)
        for (int index = 0; index < kCellCount; ++index) {
            std::vector<int> fitList;
            Board expected = 0;
            // On an empty board only the edges can refuse a piece. A refused placement leaves
            // expected at 0, so pieceAt must give an empty mask there, not a clipped piece.
            if (rules::fits(empty, id, index, &fitList))
                for (int taken : fitList) expected |= cell(taken);
            ASSERT_EQ(pieceAt(id, index), expected) << "id " << id << " cell " << index;
        }
    EXPECT_EQ(pieceAt(0, -1), Board{0});
    EXPECT_EQ(pieceAt(0, 100), Board{0});
    EXPECT_EQ(pieceAt(19, 0), Board{0});
}

TEST(BitBoard, FullLinesAgreeWithTheRules) {
    std::mt19937 rng(19);
    for (int n = 0; n < kBoards; ++n) {
        rules::Cells cells = randomCells(rng);
        // Fill a few lines on purpose: random boards rarely have one.
        for (int k = std::uniform_int_distribution<int>(0, 4)(rng); k > 0; --k) {
            // 0 to 9 picks a column and 10 to 19 a row: 3 fills cells 30 to 39, while 13 fills 3,
            // 13, 23 and so on to 93. The same line may be drawn twice, which does no harm.
            const int line = std::uniform_int_distribution<int>(0, 19)(rng);
            for (int i = 0; i < 10; ++i)
                cells[line < 10 ? line * 10 + i : i * 10 + line - 10] = rules::kOccupiedBit;
        }
        const rules::FullLines old = rules::fullLines(cells);
        const Lines lines = fullLines(fromCodes(cells));
        std::uint16_t columns = 0, rows = 0;
        // Built with OR, so a cell where a full column and a full row cross is included once.
        Board cleared = 0;
        for (int c : old.columns) {
            columns |= static_cast<std::uint16_t>(1u << c);
            for (int r = 0; r < 10; ++r) cleared |= cell(c * 10 + r);
        }
        for (int r : old.rows) {
            rows |= static_cast<std::uint16_t>(1u << r);
            for (int c = 0; c < 10; ++c) cleared |= cell(c * 10 + r);
        }
        ASSERT_EQ(lines.columns, columns);
        ASSERT_EQ(lines.rows, rows);
        ASSERT_EQ(lines.count(), old.count());
        ASSERT_TRUE(lines.cells == cleared);
    }
}

TEST(BitBoard, GameOverSearchAgreesWithTheRules) {
    std::mt19937 rng(20);
    int blocked = 0;
    for (int n = 0; n < kBoards * 4; ++n) {
        const rules::Cells cells = randomCells(rng);
        const Board board = fromCodes(cells);
        for (int id = -1; id <= rules::kPieceCount + 1; ++id) {
            ASSERT_EQ(fitsSomewhere(board, id), !rules::fitsNowhere(cells, id)) << "id " << id;
            blocked += !fitsSomewhere(board, id);
        }
    }
    EXPECT_GT(blocked, kBoards);  // the boards test both answers, not only "fits"
}

TEST(BitBoard, CountSpansBothWords) {
    // Cells 63 and 64 lie on either side of the 64-bit boundary; counting one word alone would
    // give 2.
    EXPECT_EQ(count(cell(3) | cell(63) | cell(64) | cell(99)), 4);
    EXPECT_EQ(count(kAllCells), 100);
}

}  // namespace
}  // namespace quorvex::bits
