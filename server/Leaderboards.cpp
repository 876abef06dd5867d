/*
 * Finds a leaderboard by exact identifier, returning a pointer into the constant table or null.
 */
#include "server/Leaderboards.h"

namespace quorvex::server {

const Leaderboard* findLeaderboard(std::string_view id) {
    for (const Leaderboard& board : kLeaderboards)
        if (board.id == id) return &board;
    return nullptr;
}

}  // namespace quorvex::server
