// The puzzle's rules over the 100 cell codes: piece catalogue, fit test, lines, points, game over.
#include "core/BoardRules.h"

// standard library
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace quorvex::rules {
namespace {

// ---------------------------------------------------------------------------------------------
// Catalogue: the squares of each id, reference square first, in the catalogue's order.

struct Shape {
    int count;
    Square squares[9];
};

constexpr Shape kShapes[kPieceCount] = {
    {1, {{0, 0}}},                                    // 0 single square
    {2, {{0, 0}, {1, 0}}},                            // 1 domino, lying
    {2, {{0, 0}, {0, 1}}},                            // 2 domino, standing
    {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},            // 3 2 x 2 block
    {3, {{0, 0}, {0, 1}, {1, 1}}},                    // 4 small corner
    {3, {{0, 0}, {0, 1}, {-1, 1}}},                   // 5 small corner
    {3, {{0, 0}, {1, 0}, {0, 1}}},                    // 6 small corner
    {3, {{0, 0}, {-1, 0}, {0, 1}}},                   // 7 small corner
    {3, {{0, 0}, {1, 0}, {-1, 0}}},                   // 8 bar of 3, lying
    {3, {{0, 0}, {0, 1}, {0, 2}}},                    // 9 bar of 3, standing
    {5, {{0, 0}, {0, 1}, {0, 2}, {-1, 0}, {-2, 0}}},  // 10 large corner
    {5, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}},    // 11 large corner
    {5, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},    // 12 large corner
    {5, {{0, 0}, {0, 1}, {0, 2}, {-1, 2}, {-2, 2}}},  // 13 large corner
    {9, {{0, 0}, {-1, 2}, {0, 2}, {1, 2}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}}},  // 14 3 x 3
    {4, {{0, 0}, {-1, 0}, {1, 0}, {2, 0}}},           // 15 bar of 4, lying
    {4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},            // 16 bar of 4, standing
    {5, {{0, 0}, {-1, 0}, {-2, 0}, {1, 0}, {2, 0}}},  // 17 bar of 5, lying
    {5, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},    // 18 bar of 5, standing
};

bool validId(int id) {
    return id >= 0 && id < kPieceCount;
}

// ---------------------------------------------------------------------------------------------
// Fit ranges: the reference positions at which every square lies on the board. They follow
// from the shapes, so the range table is derived here rather than copied.

struct Range {
    int minColumn, maxColumn, minRow, maxRow;
};

constexpr Range referenceRange(const Shape& shape) {
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    for (int k = 0; k < shape.count; ++k) {
        minDx = std::min(minDx, shape.squares[k].dx);
        maxDx = std::max(maxDx, shape.squares[k].dx);
        minDy = std::min(minDy, shape.squares[k].dy);
        maxDy = std::max(maxDy, shape.squares[k].dy);
    }
    return {-minDx, kColumns - 1 - maxDx, -minDy, kRows - 1 - maxDy};
}

constexpr std::array<Range, kPieceCount> makeRanges() {
    std::array<Range, kPieceCount> ranges{};
    for (int id = 0; id < kPieceCount; ++id) ranges[id] = referenceRange(kShapes[id]);
    return ranges;
}
constexpr std::array<Range, kPieceCount> kFitRanges = makeRanges();

// Spot checks against the range table (the tests compare every id and every cell).
static_assert(kFitRanges[14].minColumn == 1 && kFitRanges[14].maxColumn == 8 &&
              kFitRanges[14].minRow == 0 && kFitRanges[14].maxRow == 7);
static_assert(kFitRanges[17].minColumn == 2 && kFitRanges[17].maxColumn == 7);
static_assert(kFitRanges[18].maxRow == 5 && kFitRanges[15].minColumn == 1);

// ---------------------------------------------------------------------------------------------
// Game-over checkers, one row per id: the cells tested from a base cell b (the lower-
// left corner of the shape's bounding box) and the allowed columns and rows of b. Id 0 has no
// tested cell (it always fits and is answered before the scan).

struct Checker {
    int count;
    int offsets[9];
    int minColumn, maxColumn, minRow, maxRow;
};

constexpr Checker kCheckers[kPieceCount] = {
    {0, {}, 0, 9, 0, 9},                                 // 0 GameOverAlg_1x1
    {2, {0, 10}, 0, 8, 0, 9},                            // 1 GameOverAlg_2x1_1
    {2, {0, 1}, 0, 9, 0, 8},                             // 2 GameOverAlg_2x1_2
    {4, {0, 1, 10, 11}, 0, 8, 0, 8},                     // 3 GameOverAlg_2x2_1
    {3, {0, 1, 11}, 0, 8, 0, 8},                         // 4 GameOverAlg_2x2_2
    {3, {1, 10, 11}, 0, 8, 0, 8},                        // 5 GameOverAlg_2x2_3
    {3, {0, 1, 10}, 0, 8, 0, 8},                         // 6 GameOverAlg_2x2_4
    {3, {0, 10, 11}, 0, 8, 0, 8},                        // 7 GameOverAlg_2x2_5
    {3, {0, 10, 20}, 0, 7, 0, 9},                        // 8 GameOverAlg_3x1_1
    {3, {0, 1, 2}, 0, 9, 0, 7},                          // 9 GameOverAlg_3x1_2
    {5, {0, 10, 20, 21, 22}, 0, 7, 0, 7},                // 10 GameOverAlg_3x2_1
    {5, {0, 1, 2, 10, 20}, 0, 7, 0, 7},                  // 11 GameOverAlg_3x2_2
    {5, {0, 1, 2, 12, 22}, 0, 7, 0, 7},                  // 12 GameOverAlg_3x2_3
    {5, {2, 12, 20, 21, 22}, 0, 7, 0, 7},                // 13 GameOverAlg_3x2_4
    {9, {0, 1, 2, 10, 11, 12, 20, 21, 22}, 0, 7, 0, 7},  // 14 GameOverAlg_3x3
    {4, {0, 10, 20, 30}, 0, 6, 0, 9},                    // 15 GameOverAlg_4x1_1
    {4, {0, 1, 2, 3}, 0, 9, 0, 6},                       // 16 GameOverAlg_4x1_2
    {5, {0, 10, 20, 30, 40}, 0, 5, 0, 9},                // 17 GameOverAlg_5x1_1
    {5, {0, 1, 2, 3, 4}, 0, 9, 0, 5},                    // 18 GameOverAlg_5x1_2
};

// Each checker is its shape of the catalogue moved so that the lower-left corner of its bounding
// box is at b, and its base-cell ranges are where that box lies on the board (id 0 excepted).
constexpr bool checkerMatchesShape(int id) {
    const Checker& checker = kCheckers[id];
    const Shape& shape = kShapes[id];
    const Range range = referenceRange(shape);  // minColumn = -min dx, minRow = -min dy
    if (checker.count != shape.count) return false;
    for (int k = 0; k < shape.count; ++k) {
        const int offset =
            kRows * (shape.squares[k].dx + range.minColumn) + (shape.squares[k].dy + range.minRow);
        bool found = false;
        for (int m = 0; m < checker.count; ++m) found = found || checker.offsets[m] == offset;
        if (!found) return false;
    }
    return checker.minColumn == 0 && checker.minRow == 0 &&
           checker.maxColumn == range.maxColumn - range.minColumn &&
           checker.maxRow == range.maxRow - range.minRow;
}
constexpr bool checkersMatchShapes() {
    for (int id = 1; id < kPieceCount; ++id)
        if (!checkerMatchesShape(id)) return false;
    return true;
}
static_assert(checkersMatchShapes());

bool checkerFitsAt(const Cells& cells, const Checker& checker, int base) {
    for (int k = 0; k < checker.count; ++k)
        if (isOccupied(cells[base + checker.offsets[k]])) return false;
    return true;
}

}  // namespace

std::span<const Square> squaresOf(int id) {
    if (!validId(id)) return {};
    return {kShapes[id].squares, static_cast<std::size_t>(kShapes[id].count)};
}

int squareCount(int id) {
    return validId(id) ? kShapes[id].count : 0;
}

int slotOf(unsigned offerCode) {
    for (int slot = 0; slot < 3; ++slot)
        if ((offerCode & kSlotBits[slot]) != 0) return slot;
    return -1;
}

bool fits(const Cells& cells, int id, int index, std::vector<int>* fitList) {
    if (!validId(id) || index < 0 || index >= kCellCount) return false;
    const Range& range = kFitRanges[id];
    const int column = columnOf(index), row = rowOf(index);
    if (column < range.minColumn || column > range.maxColumn || row < range.minRow ||
        row > range.maxRow)
        return false;
    const Shape& shape = kShapes[id];
    // Square 0 is the reference cell, whose state is the caller's test.
    for (int k = 1; k < shape.count; ++k) {
        const Square& s = shape.squares[k];
        if (isOccupied(cells[index + kRows * s.dx + s.dy])) return false;
    }
    if (fitList != nullptr)
        for (int k = 0; k < shape.count; ++k)
            fitList->push_back(index + kRows * shape.squares[k].dx + shape.squares[k].dy);
    return true;
}

FullLines fullLines(const Cells& cells) {
    FullLines lines;
    for (int column = 0; column < kColumns; ++column) {
        bool full = true;
        for (int row = 0; row < kRows && full; ++row)
            full = isOccupied(cells[column * kRows + row]);
        if (full) lines.columns.push_back(column);
    }
    for (int row = 0; row < kRows; ++row) {
        bool full = true;
        for (int column = 0; column < kColumns && full; ++column)
            full = isOccupied(cells[column * kRows + row]);
        if (full) lines.rows.push_back(row);
    }
    return lines;
}

unsigned triangle(int lines) {
    if (lines <= 0) return 0;
    const auto n = static_cast<unsigned>(lines);
    return n * (n + 1) / 2;
}

unsigned linePoints(int lines) {
    if (lines <= 0) return 0;
    // The shipped formula, in double precision and truncated; exact for every reachable n.
    const double n = lines;
    return static_cast<unsigned>(10.0 * n * (n * 0.5 + 0.5));
}

double clearingDelay(int k) {
    return std::abs(k - 4.5) * 0.05;
}

bool fitsNowhere(const Cells& cells, int id) {
    if (id <= 0 || id >= kPieceCount) return false;  // id 0 always fits; no checker: fits
    const Checker& checker = kCheckers[id];
    for (int base = 0; base < kCellCount; ++base) {
        const int column = columnOf(base), row = rowOf(base);
        if (column < checker.minColumn || column > checker.maxColumn || row < checker.minRow ||
            row > checker.maxRow)
            continue;
        if (checkerFitsAt(cells, checker, base)) return false;
    }
    return true;
}

std::array<int, kCellCount> cellPermutation(std::uint32_t seed) {
    std::array<int, kCellCount> cells{};
    std::iota(cells.begin(), cells.end(), 0);
    std::uint32_t s = seed;
    for (int i = 0; i < kCellCount; ++i) {
        s = (s * 214013u + 2531011u) & 0x7fffffffu;
        const int j = static_cast<int>((s >> 16) % kCellCount);
        std::swap(cells[i], cells[j]);
    }
    return cells;
}

int drawPieceId(const std::function<std::uint32_t()>& random, bool& threeByThreeDrawn) {
    constexpr int kThreeByThree = 14;
    const int id = kRandomGroupTable[random() % kRandomGroupTable.size()];
    if (id != kThreeByThree) return id;
    if (!threeByThreeDrawn) {
        threeByThreeDrawn = true;
        return kThreeByThree;
    }
    // A second 3 x 3 block in this delivery: draw again, with the single square in its place.
    const int second = kRandomGroupTable[random() % kRandomGroupTable.size()];
    return second == kThreeByThree ? kRandomGroupTable[0] : second;
}

}  // namespace quorvex::rules
