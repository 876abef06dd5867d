// An engine with a temporary data folder and a fixed device language, for tests of game code.
#pragma once

// standard library
#include <filesystem>
#include <string>

// libraries
#include <gtest/gtest.h>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Geometry.h"
#include "engine/io/KeyValueStore.h"

namespace quorvex::testing {

class GameTest : public ::testing::Test {
  protected:
    GameTest() {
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
