// The player's best games as replays, so that a best score can go to the online service with the
// game that made it (docs/replay-format.md). The game's record is its play session's, made as the
// moves were played; the replay of each mode's best game is kept in the data folder, to be
// reported again after a sign-in.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// game
#include "core/GameRecord.h"

namespace quorvex::desktop {

class PlayRecorder {
  public:
    // folder: where the replays are kept.
    explicit PlayRecorder(std::filesystem::path folder);

    // The record to go with a best score of mode: the record of the game that made it (kept as
    // the mode's best), else, for a best reported again, the kept best game with that score.
    // Nothing when there is none, and for a game whose record no one can verify (one taken up
    // from a stored position without its moves): its best stays an unverified one.
    std::optional<model::GameRecord> bestGame(model::Mode mode, std::uint32_t score,
                                              const model::GameRecord* game);

  private:
    std::filesystem::path bestFile(model::Mode mode) const;

    std::filesystem::path folder_;
};

}  // namespace quorvex::desktop
