// The board's own events tell the moves: each placement posts the game-over test with its piece
// gone from the game's tray and the place of its reference square in GameData::fplacePos.
#include "host/recording/PlayRecorder.h"

// standard library
#include <algorithm>
#include <system_error>

// engine
#include "engine/app/Engine.h"
#include "engine/io/Files.h"

// game
#include "app/HomeScene.h"
#include "core/GameRecordFile.h"
#include "core/Modes.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/board/GameLayer.h"

// host
#include "host/outside/OutsideFiles.h"

namespace quorvex::desktop {

namespace {
constexpr unsigned kSlotBits[] = {0x2000, 0x4000, 0x8000};

std::optional<int> slotOf(unsigned code) {
    for (int slot = 0; slot < 3; ++slot)
        if (code & kSlotBits[slot]) return slot;
    return std::nullopt;
}

// The board's cell whose box holds point (the placed piece's reference square's centre), or -1.
int cellAt(kiln::Point point) {
    for (int index = 0; index < rules::kCellCount; ++index)
        if (GameLayer::_bgBtn[index] && GameLayer::_bgBtn[index]->boundingBox().contains(point))
            return index;
    return -1;
}

// The offers of the game on the board still waiting.
std::vector<unsigned> waitingOffers() {
    const model::BoardGame* game = GameLayer::game();
    if (!game) return {};
    return {game->tray().begin(), game->tray().end()};
}

// A kept game, or "" when there is none to read.
std::string readAll(const std::filesystem::path& file) {
    std::string problem;
    return kiln::readRegularText(file, kGameRecordLimit, problem).value_or("");
}
}  // namespace

PlayRecorder::PlayRecorder(std::filesystem::path folder, std::uint32_t seed)
    : folder_(std::move(folder)), recorder_(folder_.string(), seed) {
    kiln::NoticeBoard& notices = kiln::Engine::get().notices();
    notices.subscribe(this, "event_mainlayer_start", [this](kiln::RefCounted*) {
        begin(NonVolSettings::getInstance()->playType);
    });
    notices.subscribe(this, "event_gamelayer_checkgameover",
                      [this](kiln::RefCounted*) { moved(); });
}

PlayRecorder::~PlayRecorder() {
    kiln::Engine::get().notices().unsubscribeAll(this);
}

void PlayRecorder::beforeFrame() {
    recorder_.beforeFrame();
}

// A finished game that is on the board again unfinished has restarted (the game-over dialog's
// restart button) in the touch before this frame.
void PlayRecorder::afterFrame() {
    recorder_.afterFrame();
    const bool onBoard = HomeScene::fCurLayer == 1;
    if (onBoard && wasOver_ && !GameLayer::fgameover() && !begunThisFrame_)
        begin(NonVolSettings::getInstance()->playType);
    wasOver_ = GameLayer::fgameover();
    begunThisFrame_ = false;
    tray_ = waitingOffers();
    recorder_.stepBegins();
}

void PlayRecorder::begin(int playType) {
    if (!model::modeOfPlayType(playType)) return;
    recorder_.beginGame(playType, true);
    playing_ = playType;
    begunThisFrame_ = true;
    tray_ = waitingOffers();
}

void PlayRecorder::moved() {
    const std::vector<unsigned> now = waitingOffers();
    std::vector<unsigned> gone;
    for (unsigned code : tray_)
        if (std::find(now.begin(), now.end(), code) == now.end()) gone.push_back(code);
    const bool onePieceGone = gone.size() == 1 && now.size() + 1 == tray_.size();
    tray_ = now;
    if (!playing_ || !onePieceGone) return;
    const std::optional<int> slot = slotOf(gone.front());
    const int cell = cellAt(GameData::fplacePos);
    if (!slot || cell < 0) return;
    recorder_.placed(*slot, cell / 10, cell % 10);
}

std::filesystem::path PlayRecorder::bestFile(int playType) const {
    return folder_ / ("best-" + std::to_string(playType) + ".json");
}

std::string PlayRecorder::bestGame(int playType, std::uint32_t score) {
    std::error_code ec;
    if (playing_ == playType) {
        playing_.reset();
        std::filesystem::create_directories(folder_, ec);
        const int number = ++finished_;
        std::string problem;
        const std::filesystem::path file = folder_ / ("game-" + std::to_string(number) + ".json");
        if (recorder_.finishGame(number, score, problem) && std::filesystem::exists(file, ec)) {
            std::filesystem::rename(file, bestFile(playType), ec);
            if (!ec) return readAll(bestFile(playType));
        }
        std::filesystem::remove(file, ec);
    }
    const std::string kept = readAll(bestFile(playType));
    std::string error;
    const auto record = model::parseGameRecord(kept, error);
    return record && record->score == score ? kept : "";
}

}  // namespace quorvex::desktop
