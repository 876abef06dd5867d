// The settings record as any bytes under its key, read at launch with the game behind it: the
// stored game is resumed (or, when none is, the record's mode is started) and played for a few
// moves, so that its score, cells and tray meet the rules. The game starts, its record checks out,
// the board it shows is sound, and what it saves and shows agrees with what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SoundPlayer.h"

// game
#include "app/AppDelegate.h"
#include "app/HomeScene.h"
#include "app/HostEntryPoints.h"
#include "core/BoardRules.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/board/GameLayer.h"

// host
#include "host/automation/Invariants.h"

using namespace quorvex;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMoves = 4;  // enough to empty a tray and meet the next delivery
// Long enough for the longest count-up (a 3 x 3 block clearing six lines) and hard mode's bonus
// blocks to land.
constexpr double kSettleSeconds = 3;

void run(kiln::Engine& engine, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) engine.frame(kFrame);
}

// What a new process starts with: a launch on the shared engine finds these as a process would.
void resetProcessState() {
    HomeScene::fCurLayer = 0;
    *NonVolSettings::getInstance() = NonVolSettings{};
    GameData::fcurScore = GameData::faddScore = GameData::fgameEndScore = 0;
    GameData::fhasBlinkForHighestScores = GameData::fgameRecorded = false;
    kiln::Random::seed(1);  // the same bytes deal the same pieces
}

// The first waiting piece that fits somewhere, dragged there by a finger as a player would.
bool playOneMove(kiln::Engine& engine) {
    const rules::Cells cells = GameLayer::cells();
    for (unsigned code : GameLayer::fgroupBoxeslist) {
        const int id = static_cast<int>(code & 0xFF);
        for (int index = 0; index < rules::kCellCount; ++index) {
            if (rules::isOccupied(cells[index]) || !rules::fits(cells, id, index, nullptr))
                continue;
            const BlockBtn* cell = GameLayer::_bgBtn[index];
            const kiln::Size size = cell->contentSize();
            const kiln::Point finger =
                cell->convertToWorldSpace({size.width / 2, size.height / 2}) -
                kiln::Point(0, GameData::fjumpY);
            engine.input().touchBegan(0, GameLayer::_layer->convertToWorldSpace(
                                             GameLayer::fslotPoint[rules::slotOf(code)]));
            run(engine, 0.25);
            engine.input().touchMoved(0, finger);
            engine.frame(kFrame);
            engine.input().touchEnded(0, finger);
            engine.frame(kFrame);
            return true;
        }
    }
    return false;
}

// The stored bytes against the record in memory. A good record followed by more bytes is used and
// kept as stored until the next write: the loader takes the first 1020 bytes, and so does the
// check.
bool storedRecordBroken(kiln::Engine& engine) {
    const auto stored = engine.store().bytes(NonVolSettings::kStoreKey);
    std::optional<std::span<const std::uint8_t>> bytes;
    if (stored) bytes = std::span<const std::uint8_t>(*stored);
    if (bytes && bytes->size() > sizeof(NonVolRecord) && !NonVolSettings::getInstance()->isDirty())
        bytes = bytes->first(sizeof(NonVolRecord));
    return desktop::checkStoredRecord(bytes, *NonVolSettings::getInstance()).has_value();
}

// What the board shows and saves against what it holds, once every count-up has ended.
bool scoreOrSnapshotBroken() {
    const NonVolSettings& record = *NonVolSettings::getInstance();
    if (GameLayer::fcurScoresLbl->text() != std::to_string(GameData::fcurScore)) return true;
    if (GameData::fcurScore > GameData::kMaxScore || record.currentScores < 0) return true;
    if (record.restoreGame != kGameStored || GameLayer::fgameover()) return false;
    // An unfinished game on the board is saved as it stands.
    if (record.currentScores != static_cast<std::int32_t>(GameData::fcurScore)) return true;
    const rules::Cells cells = GameLayer::cells();
    for (int i = 0; i < rules::kCellCount; ++i)
        if (record.restoreGroupID[i] != (cells[i] & 0xFF)) return true;
    return false;
}

}  // namespace

// Undefined behaviour (a score overflowing, say) stops the run as a find, not a line of output.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AppDelegate* app = new AppDelegate(QX_ASSET_ROOT);  // lives with the process
    // One engine for the whole run, so that pictures and fonts load once; each input is a new
    // launch on it, with the statics a launch finds put back first.
    static kiln::Engine* engine = [] {
        auto* e = new kiln::Engine;
        e->setStore(kiln::KeyValueStore::inMemory());
        e->device().setLocale("en_US");
        e->view().setFrameSize({1080, 1920});
        e->setSoundPlayer(std::make_unique<kiln::SoundRecorder>());
        return e;
    }();
    resetProcessState();
    engine->store().setBytes(NonVolSettings::kStoreKey, std::span(data, size));
    if (!engine->launch(*app)) std::abort();
    host_entry::orientationChanged(1);
    for (int frame = 0; frame < 2; ++frame) engine->frame(kFrame);

    if (storedRecordBroken(*engine)) std::abort();
    if (desktop::checkCells(GameLayer::cells()) || desktop::checkTray()) std::abort();

    // Nothing resumed: the record's mode starts, as its card on the menu would.
    if (HomeScene::fCurLayer != 1) engine->notices().post("event_mainlayer_start");
    run(*engine, 0.4);  // the pieces slide in
    for (int move = 0; move < kMoves && !GameLayer::fgameover(); ++move)
        if (!playOneMove(*engine)) break;
    run(*engine, kSettleSeconds);
    if (storedRecordBroken(*engine) || desktop::checkCells(GameLayer::cells()) ||
        desktop::checkTray() || desktop::checkDialogs(engine->stage().runningScene()) ||
        scoreOrSnapshotBroken())
        std::abort();
    return 0;
}
