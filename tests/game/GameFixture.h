// An engine with a temporary data folder and a fixed device language, for tests of game code.
#pragma once

// standard library
#include <filesystem>
#include <string>

// libraries
#include <gtest/gtest.h>

// engine
#include "engine/app/Engine.h"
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

    kiln::KeyValueStore& store() { return engine.store(); }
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
