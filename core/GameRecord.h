// A recorded game, and its replay through the model: the mode, where the random numbers start,
// the moves with their times, and what the game claims to have scored. Its file form (JSON) is in
// core/GameRecordFile.h and docs/replay-format.md.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

// game
#include "core/BoardGame.h"

namespace quorvex::model {

struct RecordedMove {
    int slot = 0;             // 0 left, 1 middle, 2 right
    int column = 0, row = 0;  // the cell under the piece's reference square
    std::int64_t timeMs = 0;  // the game's running time (see core/BoardGame.h)
};

struct GameRecord {
    Mode mode = Mode::OnePlayer;
    // The online service's name for the game it dealt (its seed is the deal's); none for a game
    // on a local seed.
    std::optional<std::string> gameId;
    // The random numbers: a 32-bit Mersenne Twister (std::mt19937, as the platform's random
    // source is once seeded) from seed, with the first drawsBefore numbers passed over.
    std::uint32_t seed = 0;
    std::uint64_t drawsBefore = 0;
    std::optional<Position> start;  // a resumed game's position; none: a new game
    std::vector<RecordedMove> moves;
    std::optional<std::uint32_t> score;  // the score the game ended with, as claimed
};

struct Replay {
    // The game as the moves left it, settled (see BoardGame::settle); none when the start
    // position is not one a game can be in.
    std::optional<BoardGame> game;
    int played = 0;                   // moves played
    int lines = 0;                    // lines cleared by them
    Refusal refusal = Refusal::None;  // why move number played + 1 was refused
    bool replayed() const { return game && refusal == Refusal::None; }
};

// The generator of a record, on its first number.
std::mt19937 recordGenerator(std::uint32_t seed, std::uint64_t drawsBefore);

// Plays the record's moves through the model, stopping at the first that cannot be played.
Replay replay(const GameRecord& record);

// Plays moves on a game, as replay does but without settling it at the end: played, lines and
// refusal of the Replay are filled in.
void playMoves(BoardGame& game, std::span<const RecordedMove> moves, Replay& result);

}  // namespace quorvex::model
