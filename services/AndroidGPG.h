// Play-services leaderboards: sign-in, showing the boards, score reports and the rating page.
#pragma once

// standard library
#include <array>
#include <cstdint>

// engine
#include "engine/scene/Node.h"

// game
#include "core/GameRecord.h"

namespace quorvex {

class AndroidGPG : public kiln::Node {
  public:
    static constexpr int kLeaderboardCount = 6;
    static constexpr int kGamesPlayedIndex = 5;
    // By index: the play types 0 to 3 (the modes' boards, and "2player" for play type 3, which no
    // mode has; core/Modes.h), then "wintimes", games played.
    static const std::array<const char*, kLeaderboardCount> leaderboardID;

    static AndroidGPG* sharedSettingsLayer();

    void login();
    void showLeaderboard();
    // The score goes out as signed decimal text of the unsigned value's bits in the message, and
    // as values to the host, with the record of the game that made it (none for a count, or for a
    // best reported again).
    void reportScores(int index, std::uint32_t score, const model::GameRecord* game = nullptr);
    void rateApp();

  private:
    AndroidGPG() = default;
};

}  // namespace quorvex
