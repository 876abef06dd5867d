// The bot's games as replay files: the mode, where in the seeded random sequence each game began,
// and every move with the game's running time, measured from the frames the bot runs.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>

// game
#include "core/GameRecord.h"

namespace quorvex::desktop {

class GameRecorder {
  public:
    // Writes into folder, which must exist; seed is the random source's seed of the run.
    GameRecorder(std::string folder, std::uint32_t seed);

    // Around every frame the bot runs: the time the game and its clock have run.
    void beforeFrame();
    void afterFrame();
    // At the start of every bot step: a game that starts within the step starts here.
    void stepBegins();
    // A game begins: new (from the menu or a restart, within this step), or taken up as the
    // board stands (a resumed game).
    void beginGame(int playType, bool isNew);
    // The move just played: the piece of slot dropped on the cell, released at the last frame.
    void placed(int slot, int column, int row);
    // The game ended with score: its file is written as game-N.json. False (with problem) when it
    // cannot be written.
    bool finishGame(int number, std::uint32_t score, std::string& problem);
    void dropGame();  // left unfinished: no file

    // "" when folder can hold the files (created if missing), else the problem.
    static std::string folderProblem(const std::string& folder);

  private:
    struct Instant {
        std::uint64_t runFrames = 0, clockFrames = 0;
    };
    std::int64_t timeMs() const;

    std::string folder_;
    std::uint32_t seed_;
    std::optional<model::GameRecord> game_;
    std::uint64_t drawsAtStep_ = 0, runFramesAtStep_ = 0, origin_ = 0;
    // Frames while the engine's loop runs, and frames of time play's clock in the board's terms:
    // set to the whole seconds at every tick and at every start of the clock.
    std::uint64_t runFrames_ = 0, clockFrames_ = 0;
    unsigned lastCountdown_ = 0;
    bool clockRuns_ = false, loopRuns_ = false;
    Instant lastInstant_;
};

}  // namespace quorvex::desktop
