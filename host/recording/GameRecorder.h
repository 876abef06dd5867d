// The bot's games as replay files: each finished game's record, as its play session made it.
#pragma once

// standard library
#include <string>

// game
#include "core/GameRecord.h"

namespace quorvex::desktop {

class GameRecorder {
  public:
    // Writes into folder, which must exist.
    explicit GameRecorder(std::string folder);

    // The finished game's record, as game-N.json. False (with problem) when it cannot be written.
    bool write(int number, const model::GameRecord& record, std::string& problem) const;

    // "" when folder can hold the files (created if missing), else the problem.
    static std::string folderProblem(const std::string& folder);

  private:
    std::string folder_;
};

}  // namespace quorvex::desktop
