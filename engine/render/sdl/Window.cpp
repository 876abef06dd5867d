// The SDL window: opening, the one place SDL events become engine input, and the frame loop.
#include "engine/render/sdl/Window.h"

// standard library
#include <algorithm>
#include <cstdio>
#include <optional>

// libraries
#include <SDL.h>

// engine
#include "engine/app/Engine.h"

namespace kiln {

namespace {

// How long an idle loop sleeps at most before drawing again, in case something changed without
// an event (a host callback, say).
constexpr double kIdleWakeUp = 0.5;
// The longest step given to the engine at once: after a stall (a dragged window, a debugger),
// time jumps by no more than this.
constexpr double kLongestStep = 0.25;

// The subtraction is unsigned, so start must be an earlier reading of the same counter. Both
// values become doubles before the division, which keeps fractions of a second.
double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Several SDL keys may share one engine key, and keys without a match give nullopt, which handle()
// drops. The match is on key codes, so it follows the user's keyboard layout rather than physical
// positions.
std::optional<Key> engineKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return Key::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options) {
    // SDL counts initialisations per subsystem, so this call needs exactly one SDL_QuitSubSystem:
    // the failure path below makes it, or else the destructor does.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "quorvex: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    // The cast drops fractions, so a size of 0.5 would become 0; the lower limit turns it into 1.
    int width = std::max(1, static_cast<int>(options.size.width));
    int height = std::max(1, static_cast<int>(options.size.height));
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window) {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Without an accelerated renderer the window falls back to software drawing. That one is
        // not asked for vsync, so the sleep at the end of each pass in run() sets the pace.
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        // The reason is printed before the cleanup, since further SDL calls may replace the stored
        // message.
        std::fprintf(stderr, "quorvex: cannot open a window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. From here on the Window
    // owns the SDL window, and its canvas owns the renderer.
    return std::unique_ptr<Window>(new Window(engine, window, renderer));
}

// The canvas keeps a reference to the engine's view, so the engine must outlive the window.
Window::Window(Engine& engine, SDL_Window* window, SDL_Renderer* renderer)
    : engine_(engine), window_(window), canvas_(new SdlCanvas(renderer, engine.view())) {
    int width = 0, height = 0;  // the window manager may not give the size asked for
    SDL_GetWindowSize(window_, &width, &height);
    followWindowSize(width, height);
}

Window::~Window() {
    canvas_.reset();  // the renderer goes before its window
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// These are window units, the same ones mouse events use. On a high-density display they can be
// smaller than the pixel size that sizeInPixels() reports.
void Window::followWindowSize(int width, int height) {
    engine_.view().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
}

Size Window::sizeInPixels() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(canvas_->renderer(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

bool Window::isShown() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

// --- input at the seam ------------------------------------------------------------------------

bool Window::pumpEvents(double waitSeconds) {
    // Passing nullptr leaves the event that ended the wait in the queue, so the loop below still
    // receives it.
    if (waitSeconds > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(waitSeconds * 1000));
    closeRequested_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    return !closeRequested_;
}

void Window::touch(int id, Point windowPoint, Phase phase) {
    // Every touch passes through here, cancelled ones included, so callers always give window
    // coordinates and the router sees only design units.
    Point at = engine_.view().toDesign(windowPoint);
    InputRouter& input = engine_.input();
    switch (phase) {
        case Phase::Began:
            input.touchBegan(id, at);
            break;
        case Phase::Moved:
            input.touchMoved(id, at);
            break;
        case Phase::Ended:
            input.touchEnded(id, at);
            break;
        case Phase::Cancelled:
            input.touchCancelled(id, at);
            break;
    }
}

void Window::mouse(Point windowPoint, Phase phase) {
    // Only a press starts the touch, and only while it lasts do moves and the release count.
    if ((phase == Phase::Began) == mousePressed_) return;
    // A press or move leaves the button held and a release clears it. The last point is kept
    // because a later cancel has no event to take a place from.
    mousePressed_ = phase == Phase::Began || phase == Phase::Moved;
    lastMousePoint_ = windowPoint;
    touch(0, windowPoint, phase);
}

void Window::finger(std::int64_t fingerId, Point windowPoint, Phase phase) {
    auto it = fingers_.find(fingerId);
    if (phase == Phase::Began) {
        if (it != fingers_.end()) return;
        // With ids 1 and 3 held, the search tries 1, finds it taken, and settles on 2. Ids are
        // therefore reused once a finger lifts, and stay small however large SDL's own finger ids
        // are.
        int id = 1;  // 0 is the mouse; take the lowest id that no other finger holds
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& held) { return held.second.touchId == id; }))
            ++id;
        it = fingers_.emplace(fingerId, Finger{id, windowPoint}).first;
    } else if (it == fingers_.end()) {
        return;  // a finger that went down before the window saw it
    }
    // The id is copied out first because erasing the entry on release invalidates the iterator.
    int id = it->second.touchId;
    it->second.lastPoint = windowPoint;
    if (phase == Phase::Ended) fingers_.erase(it);
    touch(id, windowPoint, phase);
}

// Ends every touch at its last known place. With the records cleared, later moves and releases of
// the same button or fingers are ignored until a new press.
void Window::cancelTouches() {
    if (mousePressed_) touch(0, lastMousePoint_, Phase::Cancelled);
    mousePressed_ = false;
    for (const auto& [fingerId, held] : fingers_)
        touch(held.touchId, held.lastPoint, Phase::Cancelled);
    fingers_.clear();
}

// Minimising and the system's background event both lead here, so the flag makes sure the engine
// hears of one change once. Touches are cancelled first, while the engine is still in the
// foreground.
void Window::enterBackground() {
    if (background_) return;
    cancelTouches();
    background_ = true;
    engine_.enterBackground();
}

void Window::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine_.enterForeground();
}

void Window::handle(const SDL_Event& event) {
    // Set for every event, even ones ignored below, which keeps run() from sleeping on its next
    // pass.
    changed_ = true;
    switch (event.type) {
        // Touch screens also send mouse events; their fingers arrive as finger events instead.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            mouse({static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                  event.type == SDL_MOUSEBUTTONDOWN ? Phase::Began : Phase::Ended);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                  Phase::Moved);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // With a frame 540 wide, a finger at x 0.5 lands on 270, in the same units as the
            // mouse.
            Size frame = engine_.view().frameSize();  // finger places are fractions of the window
            Point at{event.tfinger.x * frame.width, event.tfinger.y * frame.height};
            finger(event.tfinger.fingerId, at,
                   event.type == SDL_FINGERDOWN ? Phase::Began
                   : event.type == SDL_FINGERUP ? Phase::Ended
                                                : Phase::Moved);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key reaches the engine as one press and one release, without the system's
            // auto-repeat.
            if (event.key.repeat) break;
            if (std::optional<Key> key = engineKey(event.key.keysym.sym)) {
                if (event.type == SDL_KEYDOWN)
                    engine_.input().keyPressed(*key);
                else
                    engine_.input().keyReleased(*key);
            }
            break;
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    followWindowSize(event.window.data1, event.window.data2);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Once the focus is gone the release may never arrive, which would leave a
                    // touch held down.
                    cancelTouches();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// --- frames -----------------------------------------------------------------------------------

void Window::drawFrame(double dt) {
    engine_.frame(dt, canvas_.get());
    SDL_RenderPresent(canvas_->renderer());
}

Rgba Window::readPixel(int x, int y) const {
    // The format names byte order in memory, so the four bytes are red, green, blue and alpha on
    // any processor. A failed read gives transparent black.
    SDL_Rect one{x, y, 1, 1};
    Uint8 rgba[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(canvas_->renderer(), &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0)
        return {0, 0, 0, 0};
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Pending actions and timers count only while the stage's loop runs; a stopped loop lets the
// window go idle even if some remain.
bool Window::engineIsBusy() const {
    return engine_.stage().isLoopRunning() &&
           (engine_.actions().size() > 0 || engine_.timers().size() > 0);
}

Window::LoopEnd Window::run(const std::function<bool()>& hostHook) {
    Uint64 lastFrame = SDL_GetPerformanceCounter();
    bool busyBefore = true;  // the first frames always draw
    while (!engine_.stage().hasEnded()) {
        bool busy = engineIsBusy();
        // Sleeping takes two quiet passes in a row with no event or host work since the last one.
        // A minimised window waits regardless, whatever the engine still has pending.
        bool wait = background_ || (!busy && !busyBefore && !changed_);
        busyBefore = busy;
        // Cleared before the events are handled, so whatever arrives now still counts on the next
        // pass. A tap during a wait thus gets this frame and another one before the loop may sleep
        // again.
        changed_ = false;
        if (!pumpEvents(wait ? kIdleWakeUp : 0)) return LoopEnd::CloseRequested;
        // Checked after the events, since they may have just minimised or restored the window.
        if (background_) continue;  // no frames while minimised
        if (hostHook && hostHook()) changed_ = true;
        Uint64 frameStart = SDL_GetPerformanceCounter();
        // Time spent waiting for events is no game time: an animation that a tap starts after a
        // wait begins with an ordinary frame, not with the length of the wait.
        double dt = wait ? engine_.stage().frameInterval()
                         : std::min(secondsSince(lastFrame), kLongestStep);
        // Steps are measured from frame start to frame start, so the drawing and the sleep below
        // are part of the next dt.
        lastFrame = frameStart;
        drawFrame(dt);
        // At 60 frames a second the interval is about 16.7 ms; a frame that took 4 ms leaves 12.7,
        // cut to a 12 ms sleep. When vsync has already used up the interval, nothing is left and
        // no sleep follows.
        double rest = engine_.stage().frameInterval() - secondsSince(frameStart);
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    return LoopEnd::StageEnded;
}

}  // namespace kiln
