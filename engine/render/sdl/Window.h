// The desktop window: shows the stage letterboxed, turns SDL events into engine input, runs frames.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// engine
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/sdl/SdlCanvas.h"

struct SDL_Window;
union SDL_Event;

namespace kiln {

class Engine;

struct WindowOptions {
    std::string title = "Quorvex";
    Size size{540, 960};  // pixels; the view's frame size follows the window from then on
};

// One window per program. SDL events become engine input here and nowhere else: the mouse is
// touch 0 (began on a left press, moved while pressed, ended on release), touch-screen fingers
// are touches 1, 2, ...; Escape and the Android back key are Key::Back; minimising and
// restoring are the engine's background and foreground; resizing changes the view's frame.
class Window {
  public:
    // Opens a shown, resizable window with a renderer on it (vsync when the driver has it).
    // nullptr, with the reason on standard error, when there is no display to open it on.
    static std::unique_ptr<Window> open(Engine& engine, const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Canvas& canvas() { return *canvas_; }

    // Handles every pending event, first waiting up to waitSeconds for one when there is none.
    // Returns false when the user asked to close the window meanwhile: the host decides what to
    // save, and may carry on.
    bool pumpEvents(double waitSeconds = 0);

    // One engine frame of dt seconds, drawn into the window and shown.
    void drawFrame(double dt);
    // Reads a pixel (origin top left) of what was drawn since the last frame was shown.
    Rgba readPixel(int x, int y) const;
    Size sizeInPixels() const;  // the renderer's output size
    bool isShown() const;       // mapped on screen and not minimised

    enum class LoopEnd { CloseRequested, StageEnded };
    // Runs frames until the user closes the window or the stage ends. Frames come at the stage's
    // frame interval (vsync, else a sleep: never a busy loop). When the last two frames had no
    // running timers or actions, no input came and the host hook (called before every frame;
    // true while it has work) is idle, the loop sleeps until an event arrives, redrawing only
    // now and then. While the window is minimised no frames run at all.
    LoopEnd run(const std::function<bool()>& hostHook = {});

  private:
    Window(Engine& engine, SDL_Window* window, SDL_Renderer* renderer);

    void handle(const SDL_Event& event);
    enum class Phase { Began, Moved, Ended, Cancelled };
    void touch(int id, Point windowPoint, Phase phase);
    void mouse(Point windowPoint, Phase phase);
    void finger(std::int64_t fingerId, Point windowPoint, Phase phase);
    void cancelTouches();
    void enterBackground();
    void enterForeground();
    void followWindowSize(int width, int height);  // in window pixels
    bool engineIsBusy() const;

    Engine& engine_;
    SDL_Window* window_;
    std::unique_ptr<SdlCanvas> canvas_;
    bool mousePressed_ = false;
    Point lastMousePoint_;
    struct Finger {
        int touchId;
        Point lastPoint;  // window pixels
    };
    std::map<std::int64_t, Finger> fingers_;  // by SDL finger id
    bool closeRequested_ = false;             // during the current pumpEvents()
    bool background_ = false;
    bool changed_ = true;  // an event since the last frame: input, resize, exposure
};

}  // namespace kiln
