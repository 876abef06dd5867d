// The browser's frame loop: frames from the page's animation callback while anything moves,
// nothing at all while nothing does.
#pragma once

// standard library
#include <functional>
#include <optional>

union SDL_Event;

namespace kiln {

class Engine;
class SdlInput;
class Window;

// A page cannot block, so frames are the browser's callbacks: while actions run, a per-frame
// timer is scheduled, input came or the host hook did work, each animation frame draws one engine
// frame. Otherwise no animation frame is asked for: the loop rests until the next timer is due (a
// browser timeout) or an event arrives (an SDL event watch), and timers still get the time
// rested, as on the desktop; like the desktop loop it looks in for host work a second after
// anything happened, then less and less often (kLongestIdleRest), drawing nothing when there is
// none; a look in that finds something newly waiting on the game's clock (a sound device held)
// ends the rest, so that a timed one follows. A hidden tab gets no animation frames, which is the
// desktop's minimised window.
class BrowserFrameLoop {
  public:
    BrowserFrameLoop(Engine& engine, Window& window, SdlInput& input,
                     std::function<bool()> hostHook = {});
    ~BrowserFrameLoop();
    BrowserFrameLoop(const BrowserFrameLoop&) = delete;
    BrowserFrameLoop& operator=(const BrowserFrameLoop&) = delete;

    // Asks for the first frame and returns; frames then come from the browser until the stage
    // ends.
    void start();
    // Asks for a frame soon (something outside the loop changed what is shown, or ended it).
    void wake();
    // Called at once, inside the browser's event, when the page is hidden or closing: the page may
    // get no further frame, so what must be kept is kept then.
    void setLeavingHook(std::function<void()> leaving) { leaving_ = std::move(leaving); }
    // Called once, when the loop finds the stage ended (the back key on the main menu): a page
    // cannot close itself, so the host says what became of the game.
    void setEndedHook(std::function<void()> ended) { ended_ = std::move(ended); }

  private:
    static int onEvent(void* self, SDL_Event* event);
    void frame(double nowSeconds);
    void scheduleLookIn(double seconds);
    void cancelTimeout();
    bool finishIfEnded();  // true once the stage has ended; the ended hook runs the first time

    Engine& engine_;
    Window& window_;
    SdlInput& input_;
    std::function<bool()> hostHook_;
    std::function<void()> leaving_;
    std::function<void()> ended_;
    bool frameAsked_ = false;
    bool firstFrame_ = true;
    double lastFrame_ = 0;           // seconds, the browser's clock
    std::optional<double> resting_;  // while resting: seconds planned (infinite: until an event)
    bool restOver_ = false;          // the timed rest's timeout fired
    double idleLookIn_ = 0;          // seconds to the next look in during an untimed rest
    long timeout_ = 0;               // the browser timeout that ends a timed rest, 0: none
};

}  // namespace kiln
