// The board rules over a 128-bit board: bit i is set when cell i (column * 10 + row) is
// occupied. The same answers as core/BoardRules, in a few word operations: the fit test, the full
// lines and the game-over search. Nothing here touches the engine.
#pragma once

// standard library
#include <cstdint>

namespace quorvex::bits {

__extension__ typedef unsigned __int128 Board;  // bits 0 to 99 are the cells; 100 to 127 stay 0

inline constexpr int kCellCount = 100;
inline constexpr int kPieceCount = 19;

inline constexpr Board cell(int index) {
    return Board{1} << index;
}
inline constexpr Board kAllCells = (Board{1} << kCellCount) - 1;

// The board of a cell-code array (any range of ints whose bit 0x1000 marks an occupied cell).
template <class Codes>
Board fromCodes(const Codes& codes) {
    Board board = 0;
    for (int i = 0; i < kCellCount; ++i)
        if ((codes[i] & 0x1000) != 0) board |= cell(i);
    return board;
}

inline int count(Board board) {
    return __builtin_popcountll(static_cast<std::uint64_t>(board)) +
           __builtin_popcountll(static_cast<std::uint64_t>(board >> 64));
}
// The cells piece id covers with its reference square on cell index, or 0 when a square would
// lie off the board (or id is outside 0 to 18).
Board pieceAt(int id, int index);
// Whether piece id can be placed with its reference square on cell index: every square, the
// reference one included, on the board and on an empty cell.
inline bool fitsAt(Board occupied, int id, int index) {
    const Board squares = pieceAt(id, index);
    return squares != 0 && (squares & occupied) == 0;
}
// The game-over search of the whole catalogue: bit id is set when piece id can be placed
// somewhere. As in the rules, a single square (id 0) always fits.
std::uint32_t fittingIds(Board occupied);
// The same for one id; ids outside 0 to 18 count as fitting, as in the rules.
bool fitsSomewhere(Board occupied, int id);

struct Lines {
    std::uint16_t columns = 0;  // bit c: column c is full
    std::uint16_t rows = 0;     // bit r: row r is full
    Board cells = 0;            // every cell of the full lines
    int count() const { return __builtin_popcount(columns) + __builtin_popcount(rows); }
};
// The full columns and rows, both found before anything is cleared.
Lines fullLines(Board occupied);

}  // namespace quorvex::bits
