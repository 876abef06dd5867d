/*
 * Replays a reported game and accepts it only when its start is valid, its moves can be played, it
 * is over and it ends on the reported score; the first failed check gives the reason.
 */
#include "server/ModelVerifier.h"

// standard library
#include <string>

namespace quorvex::server {
namespace {

Verdict refused(std::string reason) {
    return {false, std::move(reason), 0};
}

}  // namespace

Verdict ModelVerifier::verify(const model::GameRecord& record, std::int64_t score) const {
    if (record.score && *record.score != score) return refused("the game claims another score");
    const model::Replay replay = model::replay(record);
    if (!replay.game) return refused("the game's start is not one a game can be in");
    // played counts the moves that worked, so 4 good ones name move 5.
    if (!replay.replayed())
        return refused("move " + std::to_string(replay.played + 1) + " cannot be played");
    if (!replay.game->over()) return refused("the game has not ended");
    if (replay.game->score() != score)
        return refused("the game ends with " + std::to_string(replay.game->score()));
    return {true, "", replay.game->timeMs()};
}

}  // namespace quorvex::server
