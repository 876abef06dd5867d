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

std::filesystem::path PlayRecorder::bestFile(model::Mode mode) const {
    return folder_ / ("best-" + std::to_string(model::rulesOf(mode).playType) + ".json");
}

std::optional<model::GameRecord> PlayRecorder::bestGame(model::Mode mode, std::uint32_t score,
                                                        const model::GameRecord* game) {
    if (game) {
        if (game->start || game->mode != mode) return std::nullopt;
        const std::string text = model::gameRecordJson(*game);
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        std::string problem;
        // Whole or not at all: a full disk leaves the kept best as it was.
        kiln::replaceFile(bestFile(mode),
                          {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          problem);
        return *game;
    }
    std::string error;
    std::optional<model::GameRecord> kept = model::parseGameRecord(readAll(bestFile(mode)), error);
    if (!kept || kept->score != score || kept->mode != mode) return std::nullopt;
    return kept;
}

}  // namespace quorvex::desktop
