// The play session's record as the store keeps it beside the settings record
// (data/StoredGameRecord.h): a save writes the moves since the last finished piece, and each piece
// once, when it fills, so that saving a move costs the same at the game's thousandth move as at
// its first. A record that starts from a stored position (one no one can verify) is not kept: the
// stored position alone takes such a game up the same way.
#pragma once

// standard library
#include <cstddef>
#include <optional>

// game
#include "core/GameRecord.h"

namespace quorvex {

class StoredRecordWriter {
  public:
    // Sets the record in the store, for the settings record's next write to commit with it.
    void save(const model::GameRecord& record);
    // The next save is of another game, or of one taken up from the store: its pieces are
    // written anew.
    void restart() { written_ = 0; }

  private:
    void forgetPieces(std::size_t first);

    std::size_t written_ = 0;            // this game's finished pieces in the store
    std::optional<std::size_t> stored_;  // the finished pieces the store holds, of any game
};

// The stored record, its pieces joined; nothing when none is stored or it cannot be read.
std::optional<model::GameRecord> readStoredRecord();

}  // namespace quorvex
