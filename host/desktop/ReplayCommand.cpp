// The replay command: read, replay through the model, print, and say why a game did not replay.
#include "host/desktop/ReplayCommand.h"

// engine
#include "engine/base/Log.h"
#include "engine/io/Files.h"

// game
#include "core/GameRecordFile.h"

// host
#include "host/outside/OutsideFiles.h"
#include "host/outside/OutsideText.h"
#include "host/outside/StandardStreams.h"

namespace quorvex::desktop {

namespace {
// Each step gates the next: bytes, parsed record, replayed game. The first failure logs one line
// and sets the exit status. The JSON is printed before the outcome is judged, so a game that stops
// partway still has its end on standard output.
constexpr int kReplayed = 0, kDidNotReplay = 1, kNotAGame = 2;
}  // namespace

int runReplay(const std::string& path) {
    const std::string name = "replay " + inQuotes(path) + ": ";
    std::string problem;
    const auto bytes = kiln::readRegularFile(path, kGameRecordLimit, problem);
    if (!bytes) {
        kiln::logMessage(name + "cannot read it: " + problem);
        return kNotAGame;
    }
    // A view into `bytes`, not a copy: `bytes` has to outlive it.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const auto record = model::parseGameRecord(text, problem);
    if (!record) {
        kiln::logMessage(name + "not a game: " + problem);
        return kNotAGame;
    }
    const model::Replay replayed = model::replay(*record);
    if (!replayed.game) {
        kiln::logMessage(name + "not a game: its start is not a position a game can be in");
        return kNotAGame;
    }
    // A failed write returns here, so neither a refused move nor a wrong score is reported after
    // it.
    if (!writeStandardOutput(model::replayJson(*record, replayed), problem)) {
        kiln::logMessage("cannot write to standard output: " + problem);
        return kDidNotReplay;
    }
    if (!replayed.replayed()) {
        // The count of moves played is also the index of the refused one: with 4 played, moves[4]
        // is reported as move 5.
        const model::RecordedMove& move = record->moves[static_cast<std::size_t>(replayed.played)];
        kiln::logMessage(name + "move " + std::to_string(replayed.played + 1) + " (slot " +
                         std::to_string(move.slot) + ", column " + std::to_string(move.column) +
                         ", row " + std::to_string(move.row) + ", at " +
                         std::to_string(move.timeMs) +
                         " ms) cannot be played: " + model::refusalText(replayed.refusal));
        return kDidNotReplay;
    }
    // Tests presence first: a record without a score passes, while a claimed 0 is still compared.
    if (record->score && *record->score != replayed.game->score()) {
        kiln::logMessage(name + "the game claims a score of " + std::to_string(*record->score) +
                         ", its replay gives " + std::to_string(replayed.game->score()));
        return kDidNotReplay;
    }
    return kReplayed;
}

}  // namespace quorvex::desktop
