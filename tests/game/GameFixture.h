// An engine with a temporary data folder and a fixed device language, for tests of game code.
#pragma once

// standard library
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Geometry.h"
#include "engine/event/InputRouter.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SoundPlayer.h"
#include "engine/scene/Node.h"

// game
#include "app/HomeScene.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"

namespace quorvex::testing {

// Puts the game's process-wide state back as a new process has it: the settings record in memory,
// the figures of the round in GameData and the home screen's layer. Every game test starts so, and
// a test that relaunches the game within one process calls it again.
inline void resetGameState() {
    *NonVolSettings::getInstance() = NonVolSettings{};
    GameData::forientation = 1;
    GameData::fCFBundleVersion.clear();
    GameData::fhasBlinkForHighestScores = false;
    GameData::fgameRecorded = false;
    HomeScene::fCurLayer = 0;
}

// The settings record as it lies in the store: what the next launch of the game reads.
inline NonVolRecord storedRecord(const kiln::KeyValueStore& store) {
    NonVolRecord record{};
    const auto bytes = store.bytes(NonVolSettings::kStoreKey);
    EXPECT_TRUE(bytes && bytes->size() == sizeof record) << "no settings record is stored";
    if (bytes && bytes->size() == sizeof record)
        std::copy_n(bytes->data(), sizeof record, reinterpret_cast<std::uint8_t*>(&record));
    return record;
}

// How many lines of text hold part (of what a test caught on standard error, say).
inline int linesHolding(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(part) != line.npos;
    return count;
}

class GameTest : public ::testing::Test {
  protected:
    GameTest() {
        resetGameState();
        dataDir = std::filesystem::temp_directory_path() /
                  ("quorvex-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine.files().setWritableDir(dataDir);
        engine.device().setLocale("en_US");
    }
    ~GameTest() override { std::filesystem::remove_all(dataDir); }

    static constexpr double kFrame = 1.0 / 60;

    kiln::KeyValueStore& store() { return engine.store(); }
    // Time passes as the engine's frames, one sixtieth of a second each.
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // A finger down and up again one frame later, with a frame to see the effect.
    void tapAt(kiln::Point p) {
        engine.input().touchBegan(0, p);
        frames(1);
        engine.input().touchEnded(0, p);
        frames(1);
    }
    // Taps the centre of a widget, wherever its parents put it.
    void tapWidget(const kiln::Node* widget) {
        const kiln::Size size = widget->contentSize();
        tapAt(widget->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    // Sound effects are recorded rather than played; the recorder lists what was asked for.
    kiln::SoundRecorder* recordSounds() {
        auto player = std::make_unique<kiln::SoundRecorder>();
        kiln::SoundRecorder* recorder = player.get();
        engine.setSoundPlayer(std::move(player));
        return recorder;
    }
    // A node under everything else on the scene, covering size, that counts the touches reaching
    // it: what a dialog's veil must keep from the screen below.
    void addTouchCounterBelow(kiln::Node* scene, kiln::Size size, int& count) {
        kiln::Node* below = kiln::Node::create();
        below->setContentSize(size);
        scene->addChild(below, 0);
        kiln::TouchListener listener;
        listener.onBegan = [&count](const kiln::Touch&) { return ++count, true; };
        engine.input().addTouchListener(below, listener);
    }
    // The game's own asset folders, searched as at launch.
    void useGameAssets() {
        const std::filesystem::path root = QX_ASSET_DIR;
        engine.files().setSearchPaths(
            {root / "UI_layers", root / "fonts", root / "GameLayer", root / "multimedia"});
    }

    std::filesystem::path dataDir;
    kiln::Engine engine;
};

}  // namespace quorvex::testing
