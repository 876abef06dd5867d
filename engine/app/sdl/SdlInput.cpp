// The one place SDL events become engine input.
#include "engine/app/sdl/SdlInput.h"

// standard library
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

// libraries
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// engine
#include "engine/app/Engine.h"

namespace kiln {

namespace {

// Drains SDL's event queue and hands what it finds to the engine's input router, view and
// lifecycle calls. pump() empties the queue through handle(), which sorts events by type. Mouse
// and finger events pass through mouse() or finger(), which drop phases that do not fit the state
// kept there, and then through touch(), where window points become design points. Losing the
// window's focus or going to the background cancels the touches still held, so that their
// listeners are not left waiting for an end. While the object lives, the engine's text focus and
// clipboard hooks lead to the helper functions here.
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
        case SDLK_BACKSPACE:
            return Key::Backspace;
        default:
            return std::nullopt;
    }
}

// The keyboard comes with a focused field: on a page the page's offscreen input takes the focus, so
// that a phone shows its on-screen keyboard, and its typing comes back as text.
void showKeyboard(bool shown) {
    // SDL sends SDL_TEXTINPUT only while text input is on, so this switch also decides whether
    // typing reaches textTyped().
    if (shown)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    EM_ASM({ Module.qxShowKeyboard($0); }, shown ? 1 : 0);
#endif
}

// True when the text was taken. Both branches copy the view into a std::string first: a
// string_view need not end in a zero byte, and SDL and UTF8ToString read up to one.
bool copyToClipboard(std::string_view text) {
#ifdef __EMSCRIPTEN__
    const std::string copy(text);
    return EM_ASM_INT({ return Module.qxCopyText(UTF8ToString($0)); }, copy.c_str()) != 0;
#else
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
#endif
}

}  // namespace

SdlInput::SdlInput(Engine& engine) : engine_(engine) {
    SDL_StopTextInput();  // desktop SDL starts with it on; only a focused field wants it
    engine_.input().setTextFocusChanged(showKeyboard);
    engine_.device().setClipboardWriter(copyToClipboard);
}

// The engine must outlive this object, because its hooks are taken back here; from then on a focus
// change no longer calls into SDL.
SdlInput::~SdlInput() {
    engine_.input().setTextFocusChanged({});
    engine_.device().setClipboardWriter({});
}

bool SdlInput::pump(double waitSeconds) {
    // With a null event SDL waits but leaves the event in the queue, so the loop below still gets
    // it. The time is cut to whole milliseconds: 0.25 s waits up to 250 ms, and less than 1 ms
    // does not wait.
    if (waitSeconds > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(waitSeconds * 1000));
    // Cleared on each call, so that a host which carries on after a close request is not told of
    // the same one again.
    closeRequested_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    return !closeRequested_;
}

void SdlInput::touch(int id, Point windowPoint, Phase phase) {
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

void SdlInput::mouse(Point windowPoint, Phase phase) {
    // Only a press starts the touch, and only while it lasts do moves and the release count.
    if ((phase == Phase::Began) == mousePressed_) return;
    // A move gets here only while pressed, so it keeps the flag. An end clears it before the
    // listeners hear, so that a cancelTouches() during their callbacks does not finish touch 0 a
    // second time.
    mousePressed_ = phase == Phase::Began || phase == Phase::Moved;
    lastMousePoint_ = windowPoint;
    touch(0, windowPoint, phase);
}

void SdlInput::finger(std::int64_t fingerId, Point windowPoint, Phase phase) {
    auto it = fingers_.find(fingerId);
    if (phase == Phase::Began) {
        // A second down for a finger already held is ignored, and the finger keeps its touch id.
        if (it != fingers_.end()) return;
        int id = 1;  // 0 is the mouse; take the lowest id that no other finger holds
        // Ids are reused: with 1 and 3 held the next finger gets 2, with none held it gets 1.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& held) { return held.second.touchId == id; }))
            ++id;
        it = fingers_.emplace(fingerId, Finger{id, windowPoint}).first;
    } else if (it == fingers_.end()) {
        return;  // a finger that went down before the window saw it
    }
    int id = it->second.touchId;
    it->second.lastPoint = windowPoint;
    // The entry goes before the listeners are told, which is why the touch id was copied out
    // above.
    if (phase == Phase::Ended) fingers_.erase(it);
    touch(id, windowPoint, phase);
}

// A cancel brings no place of its own, so each touch finishes at the last point it was seen at.
// With the touches forgotten, a move or release that still follows is dropped by mouse() and
// finger().
void SdlInput::cancelTouches() {
    if (mousePressed_) touch(0, lastMousePoint_, Phase::Cancelled);
    mousePressed_ = false;
    for (const auto& [fingerId, held] : fingers_)
        touch(held.touchId, held.lastPoint, Phase::Cancelled);
    fingers_.clear();
}

void SdlInput::enterBackground() {
    // Minimising and the app's lifecycle event can both report the same change; only the first
    // gets through. Touches are then cancelled before the engine is told.
    if (background_) return;
    cancelTouches();
    background_ = true;
    engine_.enterBackground();
}

void SdlInput::enterForeground() {
    // Without an earlier enterBackground() this does nothing, so the engine hears the two calls
    // strictly in turn.
    if (!background_) return;
    background_ = false;
    engine_.enterForeground();
}

void SdlInput::handle(const SDL_Event& event) {
    // Set even for events ignored below, so that a bare wake() shows up in takeChanged().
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
            Size frame = engine_.view().frameSize();  // finger places are fractions of the window
            // With a frame 540 wide, x = 0.5 becomes 270, in the same units as the mouse's points.
            Point at{event.tfinger.x * frame.width, event.tfinger.y * frame.height};
            finger(event.tfinger.fingerId, at,
                   event.type == SDL_FINGERDOWN ? Phase::Began
                   : event.type == SDL_FINGERUP ? Phase::Ended
                                                : Phase::Moved);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats the key-down event while a key is held; the listeners get one press.
            if (event.key.repeat) break;
            if (std::optional<Key> key = engineKey(event.key.keysym.sym)) {
                if (event.type == SDL_KEYDOWN)
                    engine_.input().keyPressed(*key);
                else
                    engine_.input().keyReleased(*key);
            }
            break;
        case SDL_TEXTINPUT:
            engine_.input().textTyped(event.text.text);
            break;
        case SDL_QUIT:
            // Only noted here: pump() reports it after the rest of the queue has been handled.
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
                    engine_.view().setFrameSize({static_cast<float>(event.window.data1),
                                                 static_cast<float>(event.window.data2)});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The release may go to another window and not arrive here, so held touches
                    // are finished now.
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

// SDL_PushEvent works from any thread and copies the event, so a local one will do. handle() has
// no case for this type; its arrival alone ends the wait.
void SdlInput::wake() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

}  // namespace kiln
