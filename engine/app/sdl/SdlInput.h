// SDL events turned into engine input: touches, keys, typed text, lifecycle and the window's size.
#pragma once

// standard library
#include <cstdint>
#include <map>
#include <utility>

// engine
#include "engine/base/Geometry.h"

union SDL_Event;

namespace kiln {

class Engine;

// SDL events become engine input here and nowhere else: the mouse is touch 0 (began on a left
// press, moved while pressed, ended on release), touch-screen fingers are touches 1, 2, ...;
// Escape and the Android back key are Key::Back; minimising and restoring are the engine's
// background and foreground; resizing changes the view's frame. Typed text and Backspace go to
// the focused text field: SDL's text input runs only while one is focused (on a page, the page's
// offscreen input is focused then, so that a phone shows its keyboard), and the engine's clipboard
// is SDL's (the page's). Needs SDL's video started (a Window does that).
class SdlInput {
  public:
    explicit SdlInput(Engine& engine);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles every pending event, first waiting up to waitSeconds for one when there is none.
    // Returns false when the user asked to close the window meanwhile: the host decides what to
    // save, and may carry on.
    bool pump(double waitSeconds = 0);
    void handle(const SDL_Event& event);

    // From any thread: wakes a pump() or frame loop that waits for events, so that work another
    // thread finished (an answer from the network) is looked at now.
    static void wake();

    bool inBackground() const { return background_; }
    // Whether any event came since the last call: input, resize, exposure.
    bool takeChanged() { return std::exchange(changed_, false); }

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void touch(int id, Point windowPoint, Phase phase);
    void mouse(Point windowPoint, Phase phase);
    void finger(std::int64_t fingerId, Point windowPoint, Phase phase);
    void cancelTouches();
    void enterBackground();
    void enterForeground();

    Engine& engine_;
    bool mousePressed_ = false;
    Point lastMousePoint_;
    struct Finger {
        int touchId;
        Point lastPoint;  // window pixels
    };
    std::map<std::int64_t, Finger> fingers_;  // by SDL finger id
    bool closeRequested_ = false;             // during the current pump()
    bool background_ = false;
    bool changed_ = true;
};

}  // namespace kiln
