// The player's own games as replays, so that a best score can go to the online service with the
// game that made it (docs/replay-format.md). It watches the board from the host: a game begins
// when the menu starts one or a finished game restarts, and each placement is a move. The replay
// of each mode's best game is kept in the data folder, to be reported again after a sign-in.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// host
#include "host/recording/GameRecorder.h"

namespace quorvex::desktop {

class PlayRecorder {
  public:
    // folder: where the replays are kept; seed: the random source's seed of the run.
    PlayRecorder(std::filesystem::path folder, std::uint32_t seed);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // Around every frame of the engine.
    void beforeFrame();
    void afterFrame();

    // The replay of the game of playType that has just ended with score, or of the kept best
    // game with that score; empty when there is none. A game that ends is kept as the best.
    std::string bestGame(int playType, std::uint32_t score);

  private:
    void moved();
    void begin(int playType);
    std::filesystem::path bestFile(int playType) const;

    std::filesystem::path folder_;
    GameRecorder recorder_;
    std::optional<int> playing_;  // the mode of the game being recorded
    bool begunThisFrame_ = false, wasOver_ = false;
    std::vector<unsigned> tray_;  // the offers as last seen
    int finished_ = 0;
};

}  // namespace quorvex::desktop
