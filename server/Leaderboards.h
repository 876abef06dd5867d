// The leaderboards the service keeps: one per identifier of the game's leaderboard table.
#pragma once

// standard library
#include <array>
#include <string_view>

// service
#include "server/Store.h"

namespace quorvex::server {

struct Leaderboard {
    std::string_view id;
    Store::Keep keep;
    int playType;  // the mode whose best it keeps (0 to 3); -1 for the games-played count
};

inline constexpr std::array<Leaderboard, 5> kLeaderboards{{
    {"qvx_leaderboard_time_play", Store::Keep::Best, 0},
    {"qvx_leaderboard_one_player", Store::Keep::Best, 1},
    {"qvx_leaderboard_hard_mode", Store::Keep::Best, 2},
    {"2player", Store::Keep::Best, 3},
    {"qvx_leaderboard_games_played", Store::Keep::Latest, -1},
}};

// The friend race's board: friends come with their best on it.
inline constexpr std::string_view kRaceBoard = "qvx_leaderboard_one_player";

const Leaderboard* findLeaderboard(std::string_view id);

}  // namespace quorvex::server
