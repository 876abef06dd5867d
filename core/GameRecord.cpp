// Replaying a recorded game through the model.
#include "core/GameRecord.h"

// standard library
#include <memory>

// game
#include "core/BoardRules.h"

namespace quorvex::model {

std::mt19937 recordGenerator(std::uint32_t seed, std::uint64_t drawsBefore) {
    std::mt19937 generator(seed);
    generator.discard(drawsBefore);
    return generator;
}

void playMoves(BoardGame& game, std::span<const RecordedMove> moves, Replay& result) {
    for (const RecordedMove& move : moves) {
        // An off-board move is passed on as -1 and not multiplied out: column 3, row 12 would give
        // 3 * 10 + 12 = 42, which is the valid cell at column 4, row 2.
        const bool onBoard = move.column >= 0 && move.column < rules::kColumns && move.row >= 0 &&
                             move.row < rules::kRows;
        const Placement placement = game.place(
            move.slot, onBoard ? move.column * rules::kRows + move.row : -1, move.timeMs);
        // A refused move is not counted, so played is at this point also the index of the refused
        // move in moves; replayJson relies on that.
        if (!placement.placed()) {
            result.refusal = placement.refusal;
            return;
        }
        ++result.played;
        result.lines += placement.lineCount;
    }
}

Replay replay(const GameRecord& record) {
    // The game holds its source for its whole life, so the generator goes with it.
    auto generator =
        std::make_shared<std::mt19937>(recordGenerator(record.seed, record.drawsBefore));
    BoardGame::RandomSource random = [generator] {
        return static_cast<std::uint32_t>((*generator)());
    };
    Replay result;
    if (record.start)
        result.game = BoardGame::resume(record.mode, random, *record.start);
    else
        result.game.emplace(record.mode, random);
    // Without a game there is nothing to play on. The refusal stays None here, so replayed() tests
    // the game as well.
    if (!result.game) return result;
    playMoves(*result.game, record.moves, result);
    // A replay stopped by a refusal returns before settle().
    if (!result.replayed()) return result;
    result.game->settle();
    return result;
}

}  // namespace quorvex::model
