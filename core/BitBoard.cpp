// The 128-bit rules: each shape is a mask anchored at the lower-left corner of its bounding box,
// shifted to where it lies; the search for a free place ANDs the free cells shifted by each square.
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
            shape.offsets[shape.count++] = bit;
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

bool fitsSomewhere(Board occupied, int id) {
    // A single square always fits: a board with no free cell has every line full and cleared.
    if (id <= 0 || id >= kPieceCount) return true;
    const Shape& shape = kShapes[id];
    // A corner is a place when every square's cell, the corner shifted by its offset, is free.
    const Board free = ~occupied & kAllCells;
    Board places = shape.corners;
    for (int k = 0; k < shape.count && places != 0; ++k) places &= free >> shape.offsets[k];
    return places != 0;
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
