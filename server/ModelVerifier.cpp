#include "server/ModelVerifier.h"

// standard library
#include <optional>
#include <string>

// game model
#include "core/GameRecord.h"
#include "core/GameRecordFile.h"
#include "core/Modes.h"

namespace quorvex::server {
namespace {

Verdict refused(std::string reason) {
    return {Verdict::Result::Refused, std::move(reason)};
}

}  // namespace

Verdict ModelVerifier::verify(int playType, const json_t* game, std::int64_t score) const {
    const std::optional<model::Mode> mode = model::modeOfPlayType(playType);
    if (!mode) return refused("no mode of the game makes this score");
    if (!game || (json_is_string(game) && json_string_length(game) == 0))
        return refused("the report carries no game");
    std::string error;
    const std::optional<model::GameRecord> record =
        json_is_string(game)
            ? model::parseGameRecord(
                  std::string_view(json_string_value(game), json_string_length(game)), error)
            : model::readGameRecord(game, error);
    if (!record) return refused("the game is not a replay: " + error);
    if (record->mode != *mode) return refused("the game is of another mode");
    // A resumed game's start position is the client's word, score included.
    if (record->start) return refused("a resumed game is verified only from its beginning");
    if (record->drawsBefore > kMaxDrawsBefore) return refused("draws_before is over 1000000");
    if (record->score && *record->score != score) return refused("the game claims another score");

    const model::Replay replay = model::replay(*record);
    if (!replay.replayed())
        return refused("move " + std::to_string(replay.played + 1) + " cannot be played");
    if (!replay.game->over()) return refused("the game has not ended");
    if (replay.game->score() != score)
        return refused("the game ends with " + std::to_string(replay.game->score()));
    return {Verdict::Result::Verified, ""};
}

}  // namespace quorvex::server
