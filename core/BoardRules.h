// The puzzle's rules as pure functions over the 100 cell codes: fit test, full lines, line points,
// the game-over search and the shuffle of the cells. Nothing here touches the engine.
#pragma once

// standard library
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quorvex::rules {

inline constexpr int kColumns = 10, kRows = 10, kCellCount = 100;
inline constexpr int kEmptyCode = 20;        // an empty cell's tag, and the empty-cell picture id
inline constexpr int kOccupiedBit = 0x1000;  // set in an occupied cell's tag, with the piece id
inline constexpr int kPieceCount = 19;       // piece ids 0 to 18
inline constexpr unsigned kSlotBits[3] = {0x2000, 0x4000, 0x8000};  // left, middle, right slot

// Tags of the 100 cells, index = column * 10 + row.
using Cells = std::array<int, kCellCount>;

struct Square {
    int dx, dy;  // columns right and rows up from the piece's reference square
};

inline bool isOccupied(int code) {
    return (code & kOccupiedBit) != 0;
}
inline int columnOf(int index) {
    return index / kRows;
}
inline int rowOf(int index) {
    return index % kRows;
}

// The squares of a piece id, reference square first, in catalogue order; empty for ids outside
// 0 to 18.
std::span<const Square> squaresOf(int id);
// The number of squares of a piece id; 0 for ids outside 0 to 18.
int squareCount(int id);
// The tray slot (0 left, 1 middle, 2 right) named by an offer code's slot bit, or -1 without one.
int slotOf(unsigned offerCode);

// Whether piece id fits with its reference square on cell index: the reference position lies in
// the id's range and every other square is on an empty cell. The reference cell's own state is
// not tested (the caller does that). On success the fit list, reference cell first, is appended
// to fitList; on failure nothing is appended.
bool fits(const Cells& cells, int id, int index, std::vector<int>* fitList);

struct FullLines {
    std::vector<int> columns;  // ascending
    std::vector<int> rows;     // ascending
    int count() const { return static_cast<int>(columns.size() + rows.size()); }
};
// The full columns and rows, both found before anything is cleared.
FullLines fullLines(const Cells& cells);
// n * (n + 1) / 2: the triangular count behind the line points and the time-play seconds.
unsigned triangle(int lines);
// 10 * n * (n + 1) / 2 points for n lines cleared by one move.
unsigned linePoints(int lines);
// The delay before the cell at position k of a cleared line starts to shrink: |k - 4.5| * 0.05 s.
double clearingDelay(int k);

// Whether piece id fits nowhere on the board (the game-over test for one waiting piece): true when
// no base cell of the id's checker has all its tested cells free. Id 0 always fits; ids without a
// checker (19 and up, negative) count as fitting.
bool fitsNowhere(const Cells& cells, int id);

// The cell shuffle of hard mode's prefill and bonus: 0 to 99 permuted by the 31-bit linear
// congruential generator started from seed.
std::array<int, kCellCount> cellPermutation(std::uint32_t seed);

// The 28-entry weighted table that random pieces are drawn from.
inline constexpr std::array<int, 28> kRandomGroupTable = {0,  1,  2,  1,  2,  3,  3,  4,  5,  6,
                                                          7,  8,  9,  8,  9,  10, 11, 12, 13, 14,
                                                          15, 16, 15, 16, 17, 18, 17, 18};
// One draw of a piece id from the uniform 32-bit source random, which is asked a second time only
// when a second 3 x 3 block is drawn in a delivery. threeByThreeDrawn is the delivery's flag; it
// is set when a 3 x 3 block is returned.
int drawPieceId(const std::function<std::uint32_t()>& random, bool& threeByThreeDrawn);

}  // namespace quorvex::rules
