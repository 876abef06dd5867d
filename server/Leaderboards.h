// The leaderboards the service keeps: one per identifier of the game's leaderboard table
// (core/Modes.h).
#pragma once

// standard library
#include <array>
#include <string_view>

// game model
#include "core/Modes.h"

// service
#include "server/Store.h"

namespace quorvex::server {

struct Leaderboard {
    std::string_view id;
    Store::Keep keep;
    int playType;  // the mode whose best it keeps (0 to 3); -1 for the games-played count
};

// The best scores by play type (core/Modes.h), then the games played.
inline constexpr std::array<Leaderboard, model::kBestBoardCount + 1> kLeaderboards = [] {
    std::array<Leaderboard, model::kBestBoardCount + 1> boards{};
    for (int playType = 0; playType < model::kBestBoardCount; ++playType)
        boards[playType] = {model::bestBoard(playType), Store::Keep::Best, playType};
    boards.back() = {model::kGamesPlayedBoard, Store::Keep::Latest, -1};
    return boards;
}();

// The friend race's board: friends come with their best on it.
inline constexpr std::string_view kRaceBoard = model::rulesOf(model::Mode::OnePlayer).leaderboard;

const Leaderboard* findLeaderboard(std::string_view id);

}  // namespace quorvex::server
