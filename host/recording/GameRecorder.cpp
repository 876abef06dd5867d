// Writing the bot's games.
#include "host/recording/GameRecorder.h"

// standard library
#include <filesystem>
#include <utility>

// engine
#include "engine/io/Files.h"

// game
#include "core/GameRecordFile.h"

// host
#include "host/outside/OutsideText.h"

namespace quorvex::desktop {

GameRecorder::GameRecorder(std::string folder) : folder_(std::move(folder)) {}

// The folder is tried with a file of its own, as the games will be written: a folder that
// takes no file (read-only, full) is found before the first game rather than after it.
std::string GameRecorder::folderProblem(const std::string& folder) {
    const std::string prefix = "--record-games " + inQuotes(folder) + ": ";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return prefix + "cannot create the folder" + (error ? ": " + error.message() : "");
    const std::filesystem::path probe = std::filesystem::path(folder) / ".quorvex-write-test";
    std::string problem;
    static constexpr std::uint8_t kProbe[] = {'\n'};
    if (!kiln::replaceFile(probe, kProbe, problem))
        return prefix + "cannot write into the folder: " + problem;
    std::filesystem::remove(probe, error);
    return {};
}

bool GameRecorder::write(int number, const model::GameRecord& record, std::string& problem) const {
    const std::filesystem::path file =
        std::filesystem::path(folder_) / ("game-" + std::to_string(number) + ".json");
    const std::string text = model::gameRecordJson(record);
    // Whole or not at all: a full disk leaves no game cut short under the name.
    if (!kiln::replaceFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                           problem)) {
        problem = "cannot write " + file.string() + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace quorvex::desktop
