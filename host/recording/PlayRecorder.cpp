// Keeping the best games' records, as the board's play session made them.
#include "host/recording/PlayRecorder.h"

// standard library
#include <optional>
#include <system_error>

// engine
#include "engine/io/Files.h"

// game
#include "core/GameRecordFile.h"
#include "core/Modes.h"

// host
#include "host/outside/OutsideFiles.h"

namespace quorvex::desktop {

namespace {
// A kept game, or "" when there is none to read.
std::string readAll(const std::filesystem::path& file) {
    std::string problem;
    return kiln::readRegularText(file, kGameRecordLimit, problem).value_or("");
}
}  // namespace

PlayRecorder::PlayRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path PlayRecorder::bestFile(int playType) const {
    return folder_ / ("best-" + std::to_string(playType) + ".json");
}

std::string PlayRecorder::bestGame(int playType, std::uint32_t score,
                                   const model::GameRecord* game) {
    if (game) {
        if (game->start || model::modeOfPlayType(playType) != game->mode) return "";
        const std::string text = model::gameRecordJson(*game);
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        std::string problem;
        // Whole or not at all: a full disk leaves the kept best as it was.
        kiln::replaceFile(bestFile(playType),
                          {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          problem);
        return text;
    }
    const std::string kept = readAll(bestFile(playType));
    std::string error;
    const auto record = model::parseGameRecord(kept, error);
    return record && record->score == score ? kept : "";
}

}  // namespace quorvex::desktop
