// Widget test fixture: scratch asset folder, finger gestures and pixels of the drawn stage.
#pragma once

// standard library
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

// system
#include <unistd.h>

// libraries
#include <SDL.h>
#include <SDL_image.h>

// engine
#include "engine/render/sdl/Offscreen.h"

// tests
#include "EngineFixture.h"

namespace kiln::testing {

class UiTest : public EngineTest {
  protected:
    UiTest() {
        static std::atomic<int> counter = 0;
        dir = std::filesystem::path(::testing::TempDir()) /
              ("kiln-ui-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        engine.files().setSearchPaths({dir});
    }
    ~UiTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A PNG of one colour under the scratch folder.
    void writePicture(const std::string& name, int width, int height, Rgba color) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        SDL_FillRect(surface, nullptr,
                     SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        std::filesystem::create_directories((dir / name).parent_path());
        int saved = IMG_SavePNG(surface, (dir / name).c_str());
        SDL_FreeSurface(surface);
        ASSERT_EQ(saved, 0) << IMG_GetError();
    }

    void writeText(const std::string& name, std::string_view text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    void down(Point at) { engine.input().touchBegan(0, at); }
    void moveTo(Point at) { engine.input().touchMoved(0, at); }
    void up(Point at) { engine.input().touchEnded(0, at); }
    void tap(Point at) {
        down(at);
        up(at);
    }
    // Down at from, steps even moves to to, up there.
    void drag(Point from, Point to, int steps = 10) {
        down(from);
        for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (float(i) / float(steps)));
        up(to);
    }

    // Draws the stage as it is now (no time passes) and reads the colour at a point in design
    // units; the frame is the design area, one pixel per unit.
    Rgba pixelAt(Point at) {
        Offscreen picture(engine.view());
        engine.stage().draw(picture.canvas());
        Size design = engine.view().visibleSize();
        return picture.pixel(static_cast<int>(at.x), static_cast<int>(design.height - at.y));
    }

    std::filesystem::path dir;
};

}  // namespace kiln::testing
