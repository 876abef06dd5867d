// Board-rule cost: the game-over search over all 19 ids, and the fit test plus line search of a
// drop.
#include <benchmark/benchmark.h>

// standard library
#include <random>
#include <vector>

// game
#include "core/BoardRules.h"

namespace {

using quorvex::rules::Cells;
namespace rules = quorvex::rules;

// A board with about `percent` % of the cells occupied and no full line, as play leaves it after a
// move has been cleared. Fixed seed, so every run measures the same board.
Cells playedBoard(int percent, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> roll(0, 99), anyId(0, 18), anyCell(0, 9);
    Cells cells;
    for (int& cell : cells)
        cell = roll(rng) < percent ? rules::kOccupiedBit + anyId(rng) : rules::kEmptyCode;
    // Open one cell in every full line until none is left.
    for (rules::FullLines lines = rules::fullLines(cells); lines.count() > 0;
         lines = rules::fullLines(cells)) {
        for (int c : lines.columns) cells[c * 10 + anyCell(rng)] = rules::kEmptyCode;
        for (int r : lines.rows) cells[anyCell(rng) * 10 + r] = rules::kEmptyCode;
    }
    return cells;
}

int occupiedCount(const Cells& cells) {
    int n = 0;
    for (int cell : cells) n += rules::isOccupied(cell);
    return n;
}

// The game-over test as the board runs it for a whole catalogue: fitsNowhere for ids 0 to 18.
// Arg: percentage of occupied cells (50: mid-game; 80: late game, most checkers scan far).
void BM_FitsNowhereAll19(benchmark::State& state) {
    const Cells cells = playedBoard(static_cast<int>(state.range(0)), 20240601u);
    int blocked = 0;
    for (auto _ : state) {
        blocked = 0;
        for (int id = 0; id < rules::kPieceCount; ++id) blocked += rules::fitsNowhere(cells, id);
        benchmark::DoNotOptimize(blocked);
    }
    state.counters["occupied"] = occupiedCount(cells);
    state.counters["blockedIds"] = blocked;
}
BENCHMARK(BM_FitsNowhereAll19)->Arg(50)->Arg(80)->Unit(benchmark::kNanosecond);

// The worst case: free cells only as isolated holes, so every checker scans all its base cells.
void BM_FitsNowhereAll19SingleHoles(benchmark::State& state) {
    Cells cells;
    for (int i = 0; i < rules::kCellCount; ++i)
        cells[i] = (i / 10 + i % 10) % 2 == 0 ? rules::kEmptyCode : rules::kOccupiedBit;
    int blocked = 0;
    for (auto _ : state) {
        blocked = 0;
        for (int id = 0; id < rules::kPieceCount; ++id) blocked += rules::fitsNowhere(cells, id);
        benchmark::DoNotOptimize(blocked);
    }
    state.counters["blockedIds"] = blocked;
}
BENCHMARK(BM_FitsNowhereAll19SingleHoles)->Unit(benchmark::kNanosecond);

// One drop: the fit test of a lying bar of 5 (id 17) and the full-line search that follows.
void BM_FitsAndFullLinesOneDrop(benchmark::State& state) {
    Cells cells = playedBoard(50, 20240601u);
    const int reference = 24;  // column 2, row 4: cells 4, 14, 24, 34, 44
    for (int c : {4, 14, 24, 34, 44}) cells[c] = rules::kEmptyCode;
    std::vector<int> fitList;
    fitList.reserve(9);
    for (auto _ : state) {
        fitList.clear();
        const bool fit = rules::fits(cells, 17, reference, &fitList);
        rules::FullLines lines = rules::fullLines(cells);
        benchmark::DoNotOptimize(fit);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["fitSquares"] = static_cast<double>(fitList.size());
}
BENCHMARK(BM_FitsAndFullLinesOneDrop)->Unit(benchmark::kNanosecond);

}  // namespace
