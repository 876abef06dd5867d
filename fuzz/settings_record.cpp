// The settings record as any bytes under its key, read at launch with the resume of the stored
// game behind it: the game starts, its record checks out and the board it shows is sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SoundPlayer.h"

// game
#include "app/AppDelegate.h"
#include "app/HomeScene.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "screens/board/GameLayer.h"

// host
#include "host/Invariants.h"

using namespace quorvex;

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
    HomeScene::fCurLayer = 0;
    *NonVolSettings::getInstance() = NonVolSettings{};
    engine->store().setBytes(NonVolSettings::kStoreKey, std::span(data, size));
    if (!engine->launch(*app)) std::abort();
    host_entry::orientationChanged(1);
    for (int frame = 0; frame < 2; ++frame) engine->frame(1.0 / 60);

    const auto stored = engine->store().bytes(NonVolSettings::kStoreKey);
    std::optional<std::span<const std::uint8_t>> bytes;
    if (stored) bytes = std::span<const std::uint8_t>(*stored);
    // A good record followed by more bytes is used and kept as stored until the next write: the
    // loader takes the first 1020 bytes, and so does the check.
    if (bytes && bytes->size() > sizeof(NonVolRecord) && !NonVolSettings::getInstance()->isDirty())
        bytes = bytes->first(sizeof(NonVolRecord));
    if (desktop::checkStoredRecord(bytes, *NonVolSettings::getInstance())) std::abort();
    if (desktop::checkCells(GameLayer::cells()) || desktop::checkTray()) std::abort();
    return 0;
}
