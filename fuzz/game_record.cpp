// The recorded-game reader fed arbitrary bytes, as a service that verifies reported games is: a
// file is refused with a message, or it replays and its outcome prints; a record read back from
// its own file is the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// game
#include "core/GameRecordFile.h"

namespace {

bool sameRecord(const quorvex::model::GameRecord& a, const quorvex::model::GameRecord& b) {
    if (a.mode != b.mode || a.gameId != b.gameId || a.seed != b.seed ||
        a.drawsBefore != b.drawsBefore || a.score != b.score || a.moves.size() != b.moves.size() ||
        a.start.has_value() != b.start.has_value())
        return false;
    for (std::size_t i = 0; i < a.moves.size(); ++i)
        if (a.moves[i].slot != b.moves[i].slot || a.moves[i].column != b.moves[i].column ||
            a.moves[i].row != b.moves[i].row || a.moves[i].timeMs != b.moves[i].timeMs)
            return false;
    return !a.start || (a.start->cells == b.start->cells && a.start->tray == b.start->tray &&
                        a.start->score == b.start->score);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace model = quorvex::model;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto record = model::parseGameRecord(text, error);
    if (!record) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const auto again = model::parseGameRecord(model::gameRecordJson(*record), error);
    if (!again || !sameRecord(*record, *again)) std::abort();
    const model::Replay replayed = model::replay(*record);
    if (replayed.game && replayed.played > static_cast<int>(record->moves.size())) std::abort();
    if (model::replayJson(*record, replayed).empty()) std::abort();
    return 0;
}
