// The SDL window and its renderer.
#include "engine/app/sdl/Window.h"

// standard library
#include <algorithm>

// libraries
#include <SDL.h>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Log.h"

namespace kiln {

// Opens an SDL window with a renderer, ties its size to the engine's view and shows the engine's
// frames in it. open() takes the video subsystem, window and renderer in that order and undoes the
// steps itself when one fails; after success the destructor lets them go. Two units are in play:
// size(), resize() and the view's frame use the window's own, while sizeInPixels() gives the
// renderer's output, which can be larger on a high-density display.
std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logMessage(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // Fractions are cut off and 1 is the least: 540.9 becomes 540, 0.5 becomes 1.
    int width = std::max(1, static_cast<int>(options.size.width));
    int height = std::max(1, static_cast<int>(options.size.height));
    const Uint32 density = options.highDensity ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | density);
    SDL_Renderer* renderer = nullptr;
    if (window && options.accelerated)
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Reached when software drawing was asked for, and also when the accelerated renderer could
    // not be made.
    if (window && !renderer) {
        // Shown straight from the window surface, so that no GL driver is loaded to present it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        // Logged before the clean-up, whose SDL calls could replace the error text.
        logMessage(std::string("cannot open a window: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(engine, window, renderer));
}

Window::Window(Engine& engine, SDL_Window* window, SDL_Renderer* renderer)
    : engine_(engine),
      window_(window),
      canvas_(new SdlCanvas(renderer, engine.view(), SDL_GetWindowPixelFormat(window))) {
    engine_.view().setFrameSize(size());  // the window manager may not give the size asked for
}

Window::~Window() {
    canvas_.reset();  // the renderer goes before its window
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size Window::sizeInPixels() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(canvas_->renderer(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Size Window::size() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// The view is left alone here; its frame follows when SdlInput handles the size event.
void Window::resize(Size size) {
    SDL_SetWindowSize(window_, std::max(1, static_cast<int>(size.width)),
                      std::max(1, static_cast<int>(size.height)));
}

bool Window::isShown() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void Window::drawFrame(double dt) {
    engine_.frame(dt, canvas_.get());
    canvas_->settleClear();
    SDL_RenderPresent(canvas_->renderer());
}

Rgba Window::readPixel(int x, int y) const {
    canvas_->settleClear();
    SDL_Rect one{x, y, 1, 1};
    Uint8 rgba[4] = {0, 0, 0, 0};
    // The final 4 is the bytes in a row of one pixel. A failed read gives the same value as a
    // transparent black pixel.
    if (SDL_RenderReadPixels(canvas_->renderer(), &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0)
        return {0, 0, 0, 0};
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace kiln
