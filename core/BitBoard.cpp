// The 128-bit rules: each shape is a mask anchored at the lower-left corner of its bounding box,
// shifted to where it lies; the game-over search builds every shape's free places at once from
// runs of free cells across and up.
#include "core/BitBoard.h"

// standard library
#include <algorithm>
#include <array>

// game
#include "core/BoardRules.h"

namespace quorvex::bits {
namespace {

constexpr int kRows = 10;

struct Shape {
    Board mask = 0;        // the squares, the bounding box's lower-left corner at bit 0
    int corner = 0;        // the corner's offset from the reference square's cell
    Board references = 0;  // the cells the reference square may lie on
    int offsets[9] = {};   // the squares' bits in mask, for the search
    int count = 0;         // number of squares
    Board corners = 0;     // the cells the corner may lie on
};

std::array<Shape, kPieceCount> makeShapes() {
    std::array<Shape, kPieceCount> shapes{};
    for (int id = 0; id < kPieceCount; ++id) {
        const auto squares = rules::squaresOf(id);
        int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
        for (const rules::Square& s : squares) {
            minDx = std::min(minDx, s.dx), maxDx = std::max(maxDx, s.dx);
            minDy = std::min(minDy, s.dy), maxDy = std::max(maxDy, s.dy);
        }
        Shape& shape = shapes[id];
        for (const rules::Square& s : squares) {
            const int bit = kRows * (s.dx - minDx) + (s.dy - minDy);
            shape.mask |= cell(bit);
        }
        shape.corner = kRows * minDx + minDy;
        for (int column = 0; column < kRows; ++column)
            for (int row = 0; row < kRows; ++row) {
                const bool inside = column + minDx >= 0 && column + maxDx < kRows &&
                                    row + minDy >= 0 && row + maxDy < kRows;
                if (!inside) continue;
                shape.references |= cell(column * kRows + row);
                shape.corners |= cell(column * kRows + row + shape.corner);
            }
    }
    return shapes;
}

const std::array<Shape, kPieceCount> kShapes = makeShapes();

// Bits 0, 10, ..., 90: the bottom cell of each column.
constexpr Board columnStarts() {
    Board starts = 0;
    for (int c = 0; c < kRows; ++c) starts |= cell(c * kRows);
    return starts;
}
constexpr Board kColumnStarts = columnStarts();
constexpr Board kColumn0 = (Board{1} << kRows) - 1;
constexpr Board kRow0 = kColumnStarts;

}  // namespace

Board pieceAt(int id, int index) {
    if (id < 0 || id >= kPieceCount || index < 0 || index >= kCellCount) return 0;
    const Shape& shape = kShapes[id];
    if ((shape.references & cell(index)) == 0) return 0;
    return shape.mask << (index + shape.corner);
}

std::uint32_t fittingIds(Board occupied) {
    // Runs of free cells: bit c of across[n] / up[n] is set when c and the n - 1 cells to its
    // right / above it are free (a run may wrap past the board's edge: the corner masks cut it).
    const Board free = ~occupied & kAllCells;
    const Board across2 = free & (free >> 10), across3 = across2 & (free >> 20);
    const Board across4 = across3 & (free >> 30), across5 = across4 & (free >> 40);
    const Board up2 = free & (free >> 1), up3 = up2 & (free >> 2);
    const Board up4 = up3 & (free >> 3), up5 = up4 & (free >> 4);
    // The places of each id's bounding-box corner, from its squares' offsets (see kShapes).
    const Board places[kPieceCount] = {
        free,                             // 0 (always fits; see below)
        across2,                          // 1: 0 10
        up2,                              // 2: 0 1
        up2 & (up2 >> 10),                // 3: 0 1 10 11
        up2 & (free >> 11),               // 4: 0 1 11
        (free >> 1) & (up2 >> 10),        // 5: 1 10 11
        up2 & (free >> 10),               // 6: 0 1 10
        across2 & (free >> 11),           // 7: 0 10 11
        across3,                          // 8: 0 10 20
        up3,                              // 9: 0 1 2
        across3 & (up3 >> 20),            // 10: 0 10 20 21 22
        up3 & across3,                    // 11: 0 1 2 10 20
        up3 & (across3 >> 2),             // 12: 0 1 2 12 22
        (across3 >> 2) & (up3 >> 20),     // 13: 2 12 20 21 22
        up3 & (up3 >> 10) & (up3 >> 20),  // 14: the 3 x 3 block
        across4,                          // 15
        up4,                              // 16
        across5,                          // 17
        up5,                              // 18
    };
    std::uint32_t fitting = 1;  // a single square always fits: a full board has been cleared
    for (int id = 1; id < kPieceCount; ++id)
        if ((places[id] & kShapes[id].corners) != 0) fitting |= 1u << id;
    return fitting;
}

bool fitsSomewhere(Board occupied, int id) {
    if (id < 0 || id >= kPieceCount) return true;
    return (fittingIds(occupied) >> id & 1u) != 0;
}

Lines fullLines(Board occupied) {
    Lines lines;
    // Ten occupied cells in a row of bits from each column's bottom: the column is full.
    Board run = occupied & (occupied >> 1);    // 2 in a row
    run &= run >> 2;                           // 4
    run &= run >> 4;                           // 8
    run &= (occupied >> 8) & (occupied >> 9);  // 10
    run &= kColumnStarts;
    // Ten occupied cells 10 bits apart from each bottom-column cell: the row is full.
    Board across = occupied & (occupied >> 10);     // 2 columns
    across &= across >> 20;                         // 4
    across &= across >> 40;                         // 8
    across &= (occupied >> 80) & (occupied >> 90);  // 10
    across &= kColumn0;
    for (int c = 0; c < kRows; ++c)
        if ((run & cell(c * kRows)) != 0) {
            lines.columns |= static_cast<std::uint16_t>(1u << c);
            lines.cells |= kColumn0 << (c * kRows);
        }
    lines.rows = static_cast<std::uint16_t>(static_cast<std::uint64_t>(across));
    for (int r = 0; r < kRows; ++r)
        if ((lines.rows & (1u << r)) != 0) lines.cells |= kRow0 << r;
    return lines;
}

}  // namespace quorvex::bits
