// An offscreen picture drawn by the same canvas as the window, for screenshots and picture tests.
#pragma once

// standard library
#include <filesystem>
#include <memory>

// engine
#include "engine/base/Color.h"
#include "engine/render/sdl/SdlCanvas.h"

struct SDL_Surface;

namespace kiln {

class View;

// A software surface with a software renderer on it: needs no display and no SDL video
// subsystem. The design area is laid out in it by the view's show-all policy exactly as in a
// window of the same size.
class Offscreen {
  public:
    // A picture of the view's frame size (rounded to whole pixels). view must outlive it.
    explicit Offscreen(const View& view);
    Offscreen(int width, int height, const View& view);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    Canvas& canvas() { return *canvas_; }
    int width() const;
    int height() const;

    // Writes the picture as PNG; false, with a message naming the file, when it cannot.
    bool savePng(const std::filesystem::path& file) const;
    // The pixel at (x, y), origin top left; transparent black outside the picture.
    Rgba pixel(int x, int y) const;

  private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };

    void finishDrawing() const;  // runs the renderer's queued commands into the surface

    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
    std::unique_ptr<SdlCanvas> canvas_;  // declared after the surface: its renderer goes first
};

}  // namespace kiln
