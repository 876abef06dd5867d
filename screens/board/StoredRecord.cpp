// The stored game's record, saved and read in pieces.
#include "screens/board/StoredRecord.h"

// standard library
#include <algorithm>
#include <span>
#include <string>

// game
#include "core/GameRecordFile.h"
#include "data/StoredGameRecord.h"

namespace quorvex {

using stored_game_record::kMovesPerPiece;

// Splits a game's moves into full pieces, each written when it fills, and a record with the
// remainder, then joins them again on reading. written_ carries the number of pieces already
// written from one save to the next, so restart() must come before the first save of another game.
// A record with a start position is removed instead of written.
void StoredRecordWriter::save(const model::GameRecord& record) {
    if (!stored_) stored_ = stored_game_record::storedPieces();
    if (record.start) {  // no one can verify it: the stored position alone resumes it the same
        forgetPieces(0);
        stored_game_record::remove();
        return;
    }
    const std::span<const model::RecordedMove> moves(record.moves);
    // Rounds down: if a piece held 50 moves, 120 moves would give pieces 0 and 1 and leave 20 for
    // the record.
    const std::size_t finished = moves.size() / kMovesPerPiece;
    for (; written_ < finished; ++written_)
        stored_game_record::writePiece(
            written_, model::movesText(moves.subspan(written_ * kMovesPerPiece, kMovesPerPiece)));
    forgetPieces(finished);
    const std::span<const model::RecordedMove> rest = moves.subspan(finished * kMovesPerPiece);
    // Only the moves are cut to the remainder; the score is still the whole game's.
    const model::GameRecord head{.mode = record.mode,
                                 .gameId = record.gameId,
                                 .seed = record.seed,
                                 .drawsBefore = record.drawsBefore,
                                 .start = std::nullopt,
                                 .moves = {rest.begin(), rest.end()},
                                 .score = record.score};
    stored_game_record::writeRecord(model::gameRecordJson(head), finished);
}

// The pieces from first on are another game's, stored before this one.
void StoredRecordWriter::forgetPieces(std::size_t first) {
    for (std::size_t stale = first; stale < *stored_; ++stale)
        stored_game_record::removePiece(stale);
    stored_ = std::min(*stored_, first);
}

std::optional<model::GameRecord> readStoredRecord() {
    const std::optional<stored_game_record::Stored> stored = stored_game_record::read();
    if (!stored) return std::nullopt;
    std::string ignored;
    std::optional<model::GameRecord> record = model::parseGameRecord(stored->record, ignored);
    if (!record) return std::nullopt;
    std::vector<model::RecordedMove> moves;
    for (const std::string& piece : stored->pieces) {
        const auto pieceMoves = model::parseMovesText(piece, ignored);
        // A piece of any other length would shift the moves after it, so one bad piece rejects the
        // whole record.
        if (!pieceMoves || pieceMoves->size() != kMovesPerPiece) return std::nullopt;
        moves.insert(moves.end(), pieceMoves->begin(), pieceMoves->end());
    }
    // The record's own moves are the latest, so they follow the pieces.
    moves.insert(moves.end(), record->moves.begin(), record->moves.end());
    record->moves = std::move(moves);
    return record;
}

}  // namespace quorvex
