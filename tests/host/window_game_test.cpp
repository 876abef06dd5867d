// A whole game played with the mouse in the real window: SDL mouse events on a private Xvfb drag
// the pieces from the tray onto the board until nothing fits; the result is closed, a click on the
// frozen board brings it back, and it leads home.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// libraries
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// engine
#include "engine/app/Engine.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"
#include "engine/base/Random.h"
#include "engine/io/SoundPlayer.h"
#include "engine/ui/Layout.h"

// game
#include "app/AppDelegate.h"
#include "app/HomeScene.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/board/GameLayer.h"

// tests
#include "../engine/XDisplay.h"

namespace quorvex::testing {
namespace {

class WindowGameTest : public ::testing::Test {
  protected:
    static constexpr kiln::Size kWindow{540, 960};

    static void SetUpTestSuite() {
        display().start();
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    static void TearDownTestSuite() { display().stop(); }
    static kiln::testing::XDisplay& display() {
        static kiln::testing::XDisplay instance;
        return instance;
    }

    // The display stack keeps memory to the end of the process in libraries the leak check
    // cannot name; this test looks for memory errors in the game, not in the X libraries.
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        if (!display().available())
            GTEST_SKIP() << "no X display and no " << kiln::testing::XDisplay::kXvfb;
        dataDir = std::filesystem::temp_directory_path() /
                  ("quorvex-window-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine.emplace();
        engine->files().setWritableDir(dataDir);
        engine->device().setLocale("en_US");
        engine->setSoundPlayer(std::make_unique<kiln::SoundRecorder>());
        engine->view().setFrameSize(kWindow);
        window = kiln::Window::open(*engine, {"Quorvex", kWindow});
        ASSERT_NE(window, nullptr) << "no window on " << display().name();
        input.emplace(*engine);
        kiln::Random::seed(11);
        ASSERT_TRUE(engine->launch(app));
        host_entry::orientationChanged(1);
        frames(2);
    }
    void TearDown() override {
        input.reset();
        window.reset();
        engine.reset();
        kiln::Random::useSystemSource();
        std::filesystem::remove_all(dataDir);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            input->pump();
            window->drawFrame(1.0 / 60);
        }
    }
    // A design point as the window pixel the mouse would be at.
    SDL_Point pixelOf(kiln::Point design) {
        const kiln::View& view = engine->view();
        const kiln::Rect viewport = view.viewport();
        const float scale = view.scale();
        return {static_cast<int>(viewport.origin.x + design.x * scale + 0.5f),
                static_cast<int>(viewport.origin.y +
                                 (view.visibleSize().height - design.y) * scale + 0.5f)};
    }
    void mouse(Uint32 type, kiln::Point design) {
        SDL_Event event{};
        event.type = type;
        const SDL_Point at = pixelOf(design);
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = at.x;
            event.motion.y = at.y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = at.x;
            event.button.y = at.y;
        }
        SDL_PushEvent(&event);
        frames(1);
    }
    void click(kiln::Point at) {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
    }
    // Presses on a slot, holds while the piece jumps up, drags in five steps and lets go.
    void drag(kiln::Point from, kiln::Point to) {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        frames(15);
        for (int step = 1; step <= 5; ++step)
            mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(step) / 5));
        mouse(SDL_MOUSEBUTTONUP, to);
    }
    static kiln::Point centreOf(const kiln::Node* node) {
        const kiln::Rect box = node->boundingBox();
        return node->parent()->convertToWorldSpace({box.midX(), box.midY()});
    }
    // The first waiting piece that fits somewhere, dragged onto its first place; false when none.
    bool playOneMove() {
        for (unsigned code : std::vector<unsigned>(GameLayer::fgroupBoxeslist)) {
            const int id = static_cast<int>(code & 0xFF);
            for (int index = 0; index < rules::kCellCount; ++index) {
                std::vector<int> fitList;
                if (rules::isOccupied(GameLayer::_bgBtn[index]->tag()) ||
                    !GameLayer::checkCanBeFixByGroupID(id, index, fitList))
                    continue;
                const kiln::Point cell = centreOf(GameLayer::_bgBtn[index]);
                drag(GameLayer::fslotPoint[rules::slotOf(code)],
                     {cell.x, cell.y - GameData::fjumpY});
                frames(25);
                return true;
            }
        }
        return false;
    }

    std::filesystem::path dataDir;
    std::optional<kiln::Engine> engine;
    std::unique_ptr<kiln::Window> window;
    std::optional<kiln::SdlInput> input;
    AppDelegate app{QX_ASSET_DIR};
};

TEST_F(WindowGameTest, AWholeGameIsPlayedWithTheMouseAndEndsInTheGameOverDialog) {
    click(centreOf(MainTurnLayer::_layer->childByTag(MainTurnLayer::kSlotTag)));
    frames(25);
    ASSERT_EQ(HomeScene::fCurLayer, 1) << "the front card starts a game";
    ASSERT_EQ(NonVolSettings::getInstance()->playType, 1);

    int moves = 0;
    while (!GameLayer::fgameover() && moves < 300 && playOneMove()) ++moves;
    EXPECT_TRUE(GameLayer::fgameover()) << "after " << moves << " moves";
    EXPECT_GT(moves, 5);
    EXPECT_GT(GameLayer::score(), 0u);
    frames(40);
    GameOverLayer* dialog = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->scoreLabel()->text(), std::to_string(GameLayer::score()));
    EXPECT_EQ(NonVolSettings::getInstance()->playTimes, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(NonVolSettings::getInstance()->highestScores[1]),
              GameLayer::score());
    EXPECT_EQ(dialog->titleLabel()->text(), "No more moves");
    EXPECT_TRUE(dialog->newBestBadge()->isVisible()) << "the first game sets the best";
    EXPECT_EQ(GameLayer::fhighestScoresLbl->text(), std::to_string(GameLayer::score()));

    // A click on the veil closes the result; a click on the frozen board brings it back.
    click({5, 5});
    frames(30);
    ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "the veil closed the result";
    click(centreOf(GameLayer::_bgBtn[45]));
    frames(40);
    dialog = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(dialog, nullptr) << "the frozen board reopened the result";
    EXPECT_EQ(dialog->scoreLabel()->text(), std::to_string(GameLayer::score()));
    EXPECT_EQ(NonVolSettings::getInstance()->playTimes, 1) << "counted once";

    click(centreOf(
        kiln::childButton(static_cast<kiln::Widget*>(dialog->childByTag(201)), "Button_home")));
    frames(30);
    EXPECT_EQ(HomeScene::fCurLayer, 0) << "home from the game-over dialog";
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
}

}  // namespace
}  // namespace quorvex::testing
