// The desktop window: opened with a renderer, shows the stage letterboxed, one frame at a time.
#pragma once

// standard library
#include <memory>
#include <string>

// engine
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/sdl/SdlCanvas.h"

struct SDL_Window;

namespace kiln {

class Engine;

struct WindowOptions {
    std::string title = "kiln";
    Size size{540, 960};  // pixels; the view's frame size follows the window from then on
    // Draw with the GPU (vsync when the driver has it) instead of SDL's software renderer. The
    // software one draws the same pixels as the offscreen pictures and, for a 2D stage that
    // sleeps while idle, costs less: a GL driver alone keeps 60 MB or more resident, and where
    // GL itself runs on the CPU (llvmpipe) each frame takes three times as long.
    bool accelerated = false;
    // SDL's high-density drawable, where the platform counts window sizes in points (macOS,
    // Wayland). Off in a page, whose canvas is sized in device pixels by a BrowserCanvas: SDL's
    // page driver would draw its window surface at one CSS pixel a pixel.
    bool highDensity = true;
};

// One window per program. Its events become engine input through an SdlInput; a FrameLoop
// runs its frames.
class Window {
  public:
    // Opens a shown, resizable window with a renderer on it.
    // nullptr, with the reason on standard error, when there is no display to open it on.
    static std::unique_ptr<Window> open(Engine& engine, const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Canvas& canvas() { return *canvas_; }

    // One engine frame of dt seconds, drawn into the window and shown.
    void drawFrame(double dt);
    // Reads a pixel (origin top left) of what was drawn since the last frame was shown.
    Rgba readPixel(int x, int y) const;
    Size sizeInPixels() const;  // the renderer's output size
    Size size() const;          // in the window's own units (SDL's window size)
    void resize(Size size);     // in those units; the size change comes as an event
    bool isShown() const;       // mapped on screen and not minimised

  private:
    Window(Engine& engine, SDL_Window* window, SDL_Renderer* renderer);

    Engine& engine_;
    SDL_Window* window_;
    std::unique_ptr<SdlCanvas> canvas_;
};

}  // namespace kiln
