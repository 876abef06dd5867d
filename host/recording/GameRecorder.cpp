// Recording the bot's games: the clock is followed frame by frame as the board runs it, so that
// the times written give the model the board's ticks.
#include "host/recording/GameRecorder.h"

// standard library
#include <algorithm>
#include <filesystem>
#include <utility>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/io/Files.h"

// game
#include "core/GameRecordFile.h"
#include "core/Modes.h"
#include "screens/GameData.h"
#include "screens/board/GameLayer.h"

// host
#include "host/outside/OutsideText.h"

namespace quorvex::desktop {

namespace {
constexpr int kFramesPerSecond = 60;
}  // namespace

GameRecorder::GameRecorder(std::string folder, std::uint32_t seed)
    : folder_(std::move(folder)), seed_(seed) {}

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

void GameRecorder::beforeFrame() {
    const bool scheduled = GameLayer::clockRunning();
    // A clock started or resumed begins its second afresh, as the board's timer does.
    if (scheduled && !clockRuns_)
        clockFrames_ = std::uint64_t{kFramesPerSecond} * GameLayer::fcountdown();
    clockRuns_ = scheduled;
    loopRuns_ = kiln::Engine::get().stage().isLoopRunning();
    lastInstant_ = {runFrames_, clockFrames_};
}

void GameRecorder::afterFrame() {
    if (loopRuns_) {
        ++runFrames_;
        if (clockRuns_) ++clockFrames_;
    }
    if (GameLayer::fcountdown() != lastCountdown_) {
        lastCountdown_ = GameLayer::fcountdown();
        clockFrames_ = std::uint64_t{kFramesPerSecond} * lastCountdown_;
    }
    clockRuns_ = GameLayer::clockRunning();
}

void GameRecorder::stepBegins() {
    drawsAtStep_ = kiln::Random::drawsSinceSeed();
    runFramesAtStep_ = runFrames_;
}

void GameRecorder::beginGame(int playType, bool isNew) {
    game_.reset();
    const auto mode = static_cast<model::Mode>(playType);
    // A mode that is never resumed (time play: a clock taken up midway has no start to replay
    // from) is not recorded from a resumption.
    if (!GameLayer::_layer || (!isNew && !model::rulesOf(mode).resumed)) return;
    model::GameRecord record;
    record.mode = mode;
    record.seed = seed_;
    record.drawsBefore = isNew ? drawsAtStep_ : kiln::Random::drawsSinceSeed();
    origin_ = isNew ? runFramesAtStep_ : runFrames_;
    if (!isNew) {
        model::Position start;
        start.cells.fill(model::kEmptyCell);
        if (const model::BoardGame* board = GameLayer::game()) start = board->position();
        start.score = GameData::fcurScore;  // the score shown, as the settings record has it
        record.start = start;
    }
    game_ = std::move(record);
}

std::int64_t GameRecorder::timeMs() const {
    const std::uint64_t frames = model::rulesOf(game_->mode).clock == model::Clock::Countdown
                                     ? lastInstant_.clockFrames
                                     : lastInstant_.runFrames - origin_;
    return static_cast<std::int64_t>(frames * 1000 / kFramesPerSecond);
}

// A resumed clock restarts its second at the whole seconds it had: a move soon after can be
// measured before the one before the pause, within the same second. Its time is then taken as
// the earlier move's, which changes no tick.
void GameRecorder::placed(int slot, int column, int row) {
    if (!game_) return;
    const std::int64_t previous = game_->moves.empty() ? 0 : game_->moves.back().timeMs;
    game_->moves.push_back({slot, column, row, std::max(timeMs(), previous)});
}

bool GameRecorder::finishGame(int number, std::uint32_t score, std::string& problem) {
    if (!game_) return true;
    game_->score = score;
    const std::filesystem::path file =
        std::filesystem::path(folder_) / ("game-" + std::to_string(number) + ".json");
    const std::string text = model::gameRecordJson(*game_);
    game_.reset();
    // Whole or not at all: a full disk leaves no game cut short under the name.
    if (!kiln::replaceFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                           problem)) {
        problem = "cannot write " + file.string() + ": " + problem;
        return false;
    }
    return true;
}

void GameRecorder::dropGame() {
    game_.reset();
}

}  // namespace quorvex::desktop
