// One game from its deal to its end, as a player plays it: its own random source, the one score,
// the moves recorded as they are made on the game's own clock, what is stored of it while it is
// unfinished, and a typed result for each step. A screen shows what the session returns; a host
// reports the session's end. Nothing here touches the engine.
#pragma once

// standard library
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

// game
#include "core/BoardGame.h"
#include "core/GameRecord.h"

namespace quorvex::model {

// Where a run's sequence of random numbers stands: its seed and the numbers taken from it.
struct SequencePoint {
    std::uint32_t seed = 0;
    std::uint64_t drawn = 0;
    bool operator==(const SequencePoint&) const = default;
};

// A game the online service dealt: the id its reports name, and the seed it deals from.
struct Deal {
    std::string gameId;
    std::uint32_t seed = 0;
    bool operator==(const Deal&) const = default;
};

// A placement, with what the screen shows of it in turn.
struct Placed {
    Placement move;                     // its cells, lines and points, delivery and bonus
    End endBeforeDelivery = End::None;  // the end test with the pieces still waiting
    std::uint32_t scoreBeforeBonus = 0;
    std::uint32_t score = 0;  // after the move and its bonus
};

// A finished game: why it ended, its score, and its record claiming that score.
struct Ended {
    End why = End::None;
    std::uint32_t score = 0;
    GameRecord record;
};

// What is kept of an unfinished game: its position, and its record so far, the session's own as
// it stands (a save reads it at once; whoever keeps it for later copies it).
struct Snapshot {
    Position position;
    const GameRecord& record;
};

class PlaySession {
  public:
    // A new game, dealt from the run's sequence where deal says it stands.
    PlaySession(Mode mode, SequencePoint deal);
    // A new game the service dealt: from the deal's seed, nothing passed over, its record naming
    // the deal's game id.
    PlaySession(Mode mode, const Deal& deal);
    // A stored game taken up. Its stored record is replayed from its deal: when the moves play
    // and leave the stored position, the game goes on as that record, bonus blocks still due
    // landing at once. Otherwise (no record, a damaged one, one that ends elsewhere) the game
    // goes on from the stored position, dealing from next, and its record starts there: a record
    // no one can verify. Nothing when the stored position is not one a game can be in.
    static std::optional<PlaySession> resume(Mode mode, const Position& stored,
                                             const std::optional<GameRecord>& storedRecord,
                                             SequencePoint next);

    // A game set up in a position at time 0 (a test's, a tool's): nothing drawn and no end test.
    // Its record starts there. Nothing when the position is not valid.
    static std::optional<PlaySession> arranged(Mode mode, const Position& position,
                                               SequencePoint deal);

    PlaySession(PlaySession&&) = default;
    PlaySession& operator=(PlaySession&&) = default;

    // The whole move (drop, delivery, bonus) at atMs on the game's clock, recorded when placed.
    // The clock never goes back, and waits before a bonus landing until landBonus lands it, so
    // that the record replays with the bonus blocks where the board had them.
    Placed place(int slot, int index, std::int64_t atMs);
    // Time play: the clock runs one more second.
    Passage tick();
    // Lands the oldest bonus set still due, the clock moving on to its landing; false when none.
    bool landBonus();
    // Sets up a position in the game in play (see BoardGame::arrange): its record starts there,
    // dealing on from where the sequence stands. False, changing nothing, when it is not valid.
    bool arrange(const Position& position);
    // The end test, for a position set up by arrange (every step tests the end itself).
    void testEnd() { game_.testEnd(); }

    const BoardGame& game() const { return game_; }
    Mode mode() const { return game_.mode(); }
    std::uint32_t score() const { return game_.score(); }
    std::int64_t timeMs() const { return game_.timeMs(); }
    bool over() const { return game_.over(); }
    const GameRecord& record() const { return record_; }
    // A record from the deal: one the online service can replay and verify.
    bool verifiable() const { return !record_.start; }
    // Nothing while the game goes on.
    std::optional<Ended> ended() const;
    Snapshot snapshot() const;
    // Where the run's sequence stands after this game's draws: where the next game deals.
    SequencePoint sequence() const;

  private:
    struct Source {
        std::mt19937 generator;
        SequencePoint from;       // where it started
        std::uint64_t drawn = 0;  // since
    };
    PlaySession(BoardGame game, std::shared_ptr<Source> source, GameRecord record);
    static std::shared_ptr<Source> sourceAt(SequencePoint point);
    static BoardGame::RandomSource drawing(const std::shared_ptr<Source>& source);
    void restartRecord();

    std::shared_ptr<Source> source_;
    BoardGame game_;
    GameRecord record_;
};

}  // namespace quorvex::model
