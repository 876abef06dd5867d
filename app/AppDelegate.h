// The application delegate: the start-up sequence and the background and foreground calls.
#pragma once

// standard library
#include <filesystem>

// engine
#include "engine/app/Application.h"

namespace quorvex {

class AppDelegate : public kiln::Application {
  public:
    static constexpr const char* kViewName = "QuorvexR3.13.1";

    // assetRoot: the folder holding "UI_layers", "fonts", "GameLayer" and "multimedia".
    explicit AppDelegate(std::filesystem::path assetRoot) : assetRoot_(std::move(assetRoot)) {}

    // The colour, depth and stencil bits the game asks of a GL context, part of the delegate's
    // contract with engines that create one before launch. Kiln's SDL renderer picks its own
    // context (it draws 2D quads and needs neither depth nor stencil), so no caller reads this
    // today; a GL backend would pass it to SDL_GL_SetAttribute before opening its window.
    struct GlAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    static GlAttributes initGLContextAttrs() { return {}; }

    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

  private:
    std::filesystem::path assetRoot_;
};

}  // namespace quorvex
