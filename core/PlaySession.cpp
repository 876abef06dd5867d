// A game's session: dealing, recording, resuming by replay.
#include "core/PlaySession.h"

// standard library
#include <algorithm>
#include <utility>

// game
#include "core/BoardRules.h"

namespace quorvex::model {

// Runs one game on a random source that counts its draws, and keeps a record that replays to the
// same game. place drops the piece, records the move, then delivers and wins the bonus, while tick
// and landBonus only move the clock. A game set up or taken up at a position goes through
// restartRecord, so that seed, draws passed over, start position and moves always belong together.
// resume trusts a stored record only after replaying it.
std::shared_ptr<PlaySession::Source> PlaySession::sourceAt(SequencePoint point) {
    return std::make_shared<Source>(Source{recordGenerator(point.seed, point.drawn), point, 0});
}

// The game keeps its source for its whole life; the session keeps it too, to count the draws.
BoardGame::RandomSource PlaySession::drawing(const std::shared_ptr<Source>& source) {
    // The capture shares ownership of a heap object, so moving the session or the game leaves the
    // generator and its count where they are.
    return [source] {
        ++source->drawn;
        return static_cast<std::uint32_t>(source->generator());
    };
}

PlaySession::PlaySession(BoardGame game, std::shared_ptr<Source> source, GameRecord record)
    : source_(std::move(source)), game_(std::move(game)), record_(std::move(record)) {}

// source_ must stay declared before game_: members are built in that order, and drawing reads
// source_.
PlaySession::PlaySession(Mode mode, SequencePoint deal)
    : source_(sourceAt(deal)), game_(mode, drawing(source_)) {
    record_.mode = mode;
    record_.seed = deal.seed;
    record_.drawsBefore = deal.drawn;
}

PlaySession::PlaySession(Mode mode, const Deal& deal)
    : PlaySession(mode, SequencePoint{deal.seed, 0}) {
    record_.gameId = deal.gameId;
}

std::optional<PlaySession> PlaySession::resume(Mode mode, const Position& stored,
                                               const std::optional<GameRecord>& storedRecord,
                                               SequencePoint next) {
    if (storedRecord && storedRecord->mode == mode) {
        GameRecord record = *storedRecord;
        // A game still going on claims no score; ended puts one in the copy it returns.
        record.score.reset();
        // The replay needs the record's own numbers, so next is not used on this path.
        std::shared_ptr<Source> source = sourceAt({record.seed, record.drawsBefore});
        std::optional<BoardGame> game;
        if (record.start)
            game = BoardGame::resume(mode, drawing(source), *record.start);
        else
            game.emplace(mode, drawing(source));
        Replay replayed;
        if (game) playMoves(*game, record.moves, replayed);
        if (game && replayed.refusal == Refusal::None && game->position() == stored) {
            PlaySession session(std::move(*game), std::move(source), std::move(record));
            // Runs after the comparison with stored, since landing a set moves the game past that
            // position.
            while (session.landBonus()) {
            }
            return session;
        }
    }
    // A failed replay's source is gone with its block; its draws do not count here.
    std::shared_ptr<Source> source = sourceAt(next);
    std::optional<BoardGame> game = BoardGame::resume(mode, drawing(source), stored);
    if (!game) return std::nullopt;
    PlaySession session(std::move(*game), std::move(source), {});
    session.restartRecord();
    return session;
}

std::optional<PlaySession> PlaySession::arranged(Mode mode, const Position& position,
                                                 SequencePoint deal) {
    std::shared_ptr<Source> source = sourceAt(deal);
    std::optional<BoardGame> game = BoardGame::arranged(mode, drawing(source), position);
    if (!game) return std::nullopt;
    PlaySession session(std::move(*game), std::move(source), {});
    session.restartRecord();
    return session;
}

bool PlaySession::arrange(const Position& position) {
    if (!game_.arrange(position)) return false;
    restartRecord();
    return true;
}

// The record of a game taken up as it stands: from its position, dealing where the sequence is.
void PlaySession::restartRecord() {
    const SequencePoint point = sequence();
    // A blank record also drops a dealt game's id, and the start set below makes verifiable()
    // false.
    record_ = GameRecord{};
    record_.mode = game_.mode();
    record_.seed = point.seed;
    record_.drawsBefore = point.drawn;
    record_.start = game_.position();
}

Placed PlaySession::place(int slot, int index, std::int64_t atMs) {
    std::int64_t at = atMs;
    // With the clock at 4500 and a landing due at 4800, an atMs of 5000 becomes 4799 and one of
    // 4000 becomes 4500.
    if (const auto landing = game_.nextLandingMs()) at = std::min(at, *landing - 1);
    at = std::max(at, game_.timeMs());
    Placed placed;
    placed.move = game_.drop(slot, index, at);
    if (!placed.move.placed()) return placed;
    // Cells are numbered down the columns: were kRows 10, index 37 would be column 3, row 7. The
    // time kept is the adjusted one, which the replay needs.
    record_.moves.push_back({slot, index / rules::kRows, index % rules::kRows, at});
    placed.endBeforeDelivery = game_.end();
    if (const auto delivery = game_.deliverIfEmpty()) {
        placed.move.delivered = true;
        placed.move.delivery = *delivery;
    }
    placed.scoreBeforeBonus = game_.score();
    if (const auto bonus = game_.winBonus(at)) {
        placed.move.bonusWon = true;
        placed.move.bonus = *bonus;
    }
    placed.move.end = game_.end();
    placed.score = game_.score();
    return placed;
}

Passage PlaySession::tick() {
    if (game_.modeRules().clock != Clock::Countdown) return {};
    // The target is a whole second, not one second from now: with 7 elapsed it is 8000 ms.
    return game_.advance(1000 * (std::int64_t{game_.clockElapsed()} + 1));
}

bool PlaySession::landBonus() {
    const auto landing = game_.nextLandingMs();
    if (!landing) return false;
    game_.advance(*landing);  // lands every set due by then
    return true;
}

std::optional<Ended> PlaySession::ended() const {
    if (!game_.over()) return std::nullopt;
    Ended end{game_.end(), game_.score(), record_};
    end.record.score = game_.score();
    return end;
}

Snapshot PlaySession::snapshot() const {
    // The position is a copy but the record is a reference, so the two agree only until the next
    // step.
    return {game_.position(), record_};
}

SequencePoint PlaySession::sequence() const {
    return {source_->from.seed, source_->from.drawn + source_->drawn};
}

}  // namespace quorvex::model
