// The board rules' cost on 2,048 different boards (one board repeated would train the branch
// predictor and flatter the figure), the cell-code rules beside the 128-bit ones: the fit test,
// the line search and the game-over search of the 19 ids; and whole games replayed through the
// model, in moves per second.
#include <benchmark/benchmark.h>

// standard library
#include <random>
#include <vector>

// game
#include "core/BitBoard.h"
#include "core/BoardGame.h"
#include "core/BoardRules.h"
#include "core/GameRecord.h"
#include "core/Modes.h"

namespace {

namespace rules = quorvex::rules;
namespace bits = quorvex::bits;
namespace model = quorvex::model;

constexpr int kBoards = 2048;  // a power of two: the index wraps with a mask

// Boards as play leaves them: 20 % to 80 % occupied, with no full line.
struct Boards {
    std::vector<rules::Cells> cells;
    std::vector<bits::Board> bits;
    std::vector<int> ids, indexes;  // a piece and a cell per board, for the fit test
};

const Boards& boards() {
    static const Boards made = [] {
        Boards b;
        std::mt19937 rng(20240601u);
        std::uniform_int_distribution<int> roll(0, 99), anyId(0, 18), anyCell(0, 9),
            percent(20, 80);
        for (int n = 0; n < kBoards; ++n) {
            const int p = percent(rng);
            rules::Cells cells;
            for (int& cell : cells)
                cell = roll(rng) < p ? rules::kOccupiedBit + anyId(rng) : rules::kEmptyCode;
            for (rules::FullLines lines = rules::fullLines(cells); lines.count() > 0;
                 lines = rules::fullLines(cells)) {
                for (int c : lines.columns) cells[c * 10 + anyCell(rng)] = rules::kEmptyCode;
                for (int r : lines.rows) cells[anyCell(rng) * 10 + r] = rules::kEmptyCode;
            }
            b.cells.push_back(cells);
            b.bits.push_back(bits::fromCodes(cells));
            b.ids.push_back(anyId(rng));
            b.indexes.push_back(roll(rng));
        }
        return b;
    }();
    return made;
}

void BM_FitTest_Cells(benchmark::State& state) {
    const Boards& b = boards();
    std::size_t n = 0;
    std::vector<int> fitList;
    fitList.reserve(9);
    for (auto _ : state) {
        const std::size_t i = n++ & (kBoards - 1);
        fitList.clear();
        const bool fit = !rules::isOccupied(b.cells[i][b.indexes[i]]) &&
                         rules::fits(b.cells[i], b.ids[i], b.indexes[i], &fitList);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitTest_Cells)->Unit(benchmark::kNanosecond);

void BM_FitTest_Bits(benchmark::State& state) {
    const Boards& b = boards();
    std::size_t n = 0;
    for (auto _ : state) {
        const std::size_t i = n++ & (kBoards - 1);
        benchmark::DoNotOptimize(bits::fitsAt(b.bits[i], b.ids[i], b.indexes[i]));
    }
}
BENCHMARK(BM_FitTest_Bits)->Unit(benchmark::kNanosecond);

void BM_LineSearch_Cells(benchmark::State& state) {
    const Boards& b = boards();
    std::size_t n = 0;
    for (auto _ : state) {
        rules::FullLines lines = rules::fullLines(b.cells[n++ & (kBoards - 1)]);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_LineSearch_Cells)->Unit(benchmark::kNanosecond);

void BM_LineSearch_Bits(benchmark::State& state) {
    const Boards& b = boards();
    std::size_t n = 0;
    for (auto _ : state) {
        bits::Lines lines = bits::fullLines(b.bits[n++ & (kBoards - 1)]);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_LineSearch_Bits)->Unit(benchmark::kNanosecond);

// The game-over search as the end test would run it for every piece of the catalogue.
void BM_GameOverSearch19_Cells(benchmark::State& state) {
    const Boards& b = boards();
    std::size_t n = 0;
    for (auto _ : state) {
        const rules::Cells& cells = b.cells[n++ & (kBoards - 1)];
        int blocked = 0;
        for (int id = 0; id < rules::kPieceCount; ++id) blocked += rules::fitsNowhere(cells, id);
        benchmark::DoNotOptimize(blocked);
    }
}
BENCHMARK(BM_GameOverSearch19_Cells)->Unit(benchmark::kNanosecond);

void BM_GameOverSearch19_Bits(benchmark::State& state) {
    const Boards& b = boards();
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bits::fittingIds(b.bits[n++ & (kBoards - 1)]));
    }
}
BENCHMARK(BM_GameOverSearch19_Bits)->Unit(benchmark::kNanosecond);

// Recorded games of each mode, played by a greedy player (most lines, then the first fit).
std::vector<model::GameRecord> recordedGames() {
    std::vector<model::GameRecord> games;
    for (std::uint32_t seed = 1; seed <= 48; ++seed) {
        model::GameRecord record;
        record.mode = model::kModes[seed % model::kModes.size()].mode;
        record.seed = seed;
        std::mt19937 generator(seed);
        model::BoardGame game(record.mode, [&] { return static_cast<std::uint32_t>(generator()); });
        for (std::int64_t ms = 0; !game.over(); ms += 300) {
            int bestSlot = -1, bestIndex = -1, bestLines = -1;
            for (unsigned code : game.tray())
                for (int index = 0; index < 100; ++index) {
                    const int id = static_cast<int>(code & 0xFF);
                    if (!bits::fitsAt(game.occupied(), id, index)) continue;
                    const int lines =
                        bits::fullLines(game.occupied() | bits::pieceAt(id, index)).count();
                    if (lines > bestLines)
                        bestLines = lines, bestSlot = rules::slotOf(code), bestIndex = index;
                }
            if (bestSlot < 0 || !game.place(bestSlot, bestIndex, ms).placed()) break;
            record.moves.push_back({bestSlot, bestIndex / 10, bestIndex % 10, ms});
        }
        games.push_back(std::move(record));
    }
    return games;
}

// Whole games through the model: the deal, every placement and its end test, the settling.
void BM_ReplayWholeGames(benchmark::State& state) {
    static const std::vector<model::GameRecord> games = recordedGames();
    std::size_t n = 0;
    std::int64_t moves = 0;
    for (auto _ : state) {
        const model::Replay replayed = model::replay(games[n++ % games.size()]);
        moves += replayed.played;
        benchmark::DoNotOptimize(replayed.game->score());
    }
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayWholeGames)->Unit(benchmark::kMicrosecond);

}  // namespace
