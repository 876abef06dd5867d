// The real window under X (a private Xvfb when no display is set): picture, input seam, loop.
#include "engine/app/sdl/FrameLoop.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"

// standard library
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// libraries
#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// engine
#include "engine/action/Action.h"
#include "engine/app/Application.h"
#include "engine/render/sdl/Offscreen.h"
#include "engine/scene/Sprite.h"

// tests
#include "EngineFixture.h"
#include "XDisplay.h"

namespace kiln::testing {
namespace {

// Records the lifecycle calls that the window makes.
struct LifecycleLog : Application {
    bool onLaunch() override { return true; }
    void onBackground() override { calls.push_back("background"); }
    void onForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// Every case runs on both renderers: SDL's software one (the default) and the GPU one.
class WindowTest : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    static void SetUpTestSuite() {
        display().start();
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver() = driver;
        setenv("SDL_VIDEODRIVER", "x11", 1);  // this suite is about the real window
    }
    static void TearDownTestSuite() {
        if (savedDriver())
            setenv("SDL_VIDEODRIVER", savedDriver()->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        display().stop();
    }
    static XDisplay& display() {
        static XDisplay instance;
        return instance;
    }
    static std::optional<std::string>& savedDriver() {
        static std::optional<std::string> driver;
        return driver;
    }

    // The session-bus link and the GL driver that a window starts keep memory to the end of the
    // process, in libraries unloaded before the leak check could name them. This suite looks for
    // memory errors; the engine's own leaks are the other suites' business.
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        if (!display().available()) GTEST_SKIP() << "no X display and no " << XDisplay::kXvfb;
        engine.view().setDesignResolution({540, 960});
        window = Window::open(engine, {"kiln window test", {270, 480}, GetParam()});
        if (!window && !display().isOurs())
            GTEST_SKIP() << "cannot open a window on DISPLAY=" << display().name();
        ASSERT_NE(window, nullptr) << "no window on our own Xvfb " << display().name();
        engine.launch(lifecycle);
    }

    void TearDown() override {
        window.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    // Pushes an event as the window system would and lets the window handle it.
    void deliver(SDL_Event event) {
        SDL_PushEvent(&event);
        input.pump();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        deliver(event);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        deliver(event);
    }
    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        deliver(event);
    }
    void windowEvent(SDL_WindowEventID id, int width = 0, int height = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = width;
        event.window.data2 = height;
        deliver(event);
    }

    // Frames drawn by run() in about a second, the loop ended by the host hook.
    std::uint64_t framesInASecond() {
        auto start = std::chrono::steady_clock::now();
        std::uint64_t before = engine.frameCount();
        FrameLoop::End end = FrameLoop(engine, *window, input).run([&] {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            return false;
        });
        EXPECT_EQ(end, FrameLoop::End::CloseRequested);
        return engine.frameCount() - before;
    }

    // Logs every touch phase as "id:phase@x,y" in whole design units.
    void logTouches() {
        auto entry = [this](const char* phase) {
            return [this, phase](const Touch& t) {
                touches.push_back(std::to_string(t.id) + ":" + phase + "@" +
                                  std::to_string(static_cast<int>(t.location.x)) + "," +
                                  std::to_string(static_cast<int>(t.location.y)));
            };
        };
        TouchListener listener;
        listener.onBegan = [began = entry("began")](const Touch& t) {
            began(t);
            return true;
        };
        listener.onMoved = entry("moved");
        listener.onEnded = entry("ended");
        listener.onCancelled = entry("cancelled");
        engine.input().addTouchListener(-1, listener);
    }

    LifecycleLog lifecycle;
    std::unique_ptr<Window> window;
    SdlInput input{engine};
    std::vector<std::string> touches;
};

TEST_P(WindowTest, OpensShownAndShowsWhatTheOffscreenPictureShows) {
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(engine.view().frameSize(), Size(270, 480));
    // 600 x 960 units in 270 x 480 pixels: 0.45 pixels a unit, bars of 24 pixels above and below.
    engine.view().setDesignResolution({600, 960});
    engine.stage().setClearColor({0, 0, 255, 255});
    scene->addChild(ColorLayer::create({255, 0, 0, 255}, {300, 480}));
    std::vector<std::uint8_t> halves;  // 8 x 4: green left, yellow right
    for (int i = 0; i < 32; ++i)
        halves.insert(halves.end(), {static_cast<std::uint8_t>(i % 8 < 4 ? 0 : 255), 255, 0, 255});
    auto* picture = new Texture("halves", 8, 4, std::move(halves));
    Sprite* sprite = Sprite::createWithTexture(picture);
    picture->release();
    sprite->setScale(25);  // 200 x 100 units around (450, 700)
    sprite->setPosition(450, 700);
    scene->addChild(sprite);
    for (int i = 0; i < 3; ++i) {
        input.pump();
        window->drawFrame(kFrame);
    }
    Size pixels = window->sizeInPixels();
    int w = static_cast<int>(pixels.width), h = static_cast<int>(pixels.height);
    ASSERT_GT(w, 0);
    engine.stage().draw(window->canvas());  // read back before the frame is shown
    Offscreen same(w, h, engine.view());
    engine.stage().draw(same.canvas());
    struct Expected {
        int x, y;
        Rgba color;
    };
    const Expected probes[] = {
        {135, 5, {0, 0, 0, 255}},     {135, 470, {0, 0, 0, 255}},     {200, 450, {0, 0, 255, 255}},
        {30, 420, {255, 0, 0, 255}},  {130, 250, {255, 0, 0, 255}},   {140, 240, {0, 0, 255, 255}},
        {180, 141, {0, 255, 0, 255}}, {225, 141, {255, 255, 0, 255}}, {265, 30, {0, 0, 255, 255}}};
    for (const Expected& probe : probes) {
        EXPECT_EQ(window->readPixel(probe.x, probe.y), probe.color)
            << "window pixel (" << probe.x << ", " << probe.y << ")";
        EXPECT_EQ(same.pixel(probe.x, probe.y), probe.color)
            << "offscreen pixel (" << probe.x << ", " << probe.y << ")";
    }
}

TEST_P(WindowTest, TheMouseIsTouchZeroInDesignUnits) {
    logTouches();
    // 270 x 480 pixels show 540 x 960 design units: a pixel is two units, y turned up.
    mouse(SDL_MOUSEMOTION, 10, 10);  // not pressed: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 100, 400);
    mouse(SDL_MOUSEMOTION, 110, 390);
    mouse(SDL_MOUSEBUTTONUP, 120, 380);
    mouse(SDL_MOUSEBUTTONUP, 120, 380);  // a second release: nothing
    EXPECT_EQ(touches,
              (std::vector<std::string>{"0:began@200,160", "0:moved@220,180", "0:ended@240,200"}));
}

TEST_P(WindowTest, FingersAreTouchesOfTheirOwnAndMouseCopiesOfThemAreIgnored) {
    logTouches();
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 78, 0.25f, 0.25f);
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    deliver(copy);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f);  // never went down here: nothing
    finger(SDL_FINGERUP, 78, 0.25f, 0.25f);
    EXPECT_EQ(touches,
              (std::vector<std::string>{"1:began@270,480", "2:began@135,720", "1:moved@270,720",
                                        "1:ended@270,720", "2:ended@135,720"}));
}

TEST_P(WindowTest, BackKeysCloseAndLifecycleEventsReachTheEngine) {
    std::vector<std::string> keys;
    engine.input().addKeyListener(
        scene, {[&](Key k) { keys.push_back(k == Key::Back ? "back down" : "other"); },
                [&](Key k) { keys.push_back(k == Key::Back ? "back up" : "other"); }});
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_F13);  // not an engine key: nothing
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "back down", "back up"}));

    logTouches();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 400);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // a touch held while the window goes is cancelled
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);  // restoring a window that was only maximised: nothing
    EXPECT_EQ(lifecycle.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(touches, (std::vector<std::string>{"0:began@200,160", "0:cancelled@200,160"}));

    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 500);
    EXPECT_EQ(engine.view().frameSize(), Size(300, 500));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(input.pump());
    EXPECT_TRUE(input.pump()) << "the host may decline and carry on";
}

TEST_P(WindowTest, TheLoopEndsWithTheStageAndIdlesWhenNothingMoves) {
    std::uint64_t idle = framesInASecond();
    EXPECT_LE(idle, 8u) << "an idle window should wait for events, not redraw";

    Node* spinner = addBox({0, 0, 10, 10});
    spinner->runAction(act::repeatForever(act::rotateTo(1, 360)));
    std::uint64_t busy = framesInASecond();
    EXPECT_GT(busy, idle + 5) << "running actions keep frames coming";

    int hooks = 0;
    FrameLoop::End end = FrameLoop(engine, *window, input).run([&] {
        if (++hooks == 3) engine.stage().end();
        return true;
    });
    EXPECT_EQ(end, FrameLoop::End::StageEnded);
}

// A clock that ticks four times a second neither keeps the loop drawing at the frame rate nor
// loses the time the loop slept between its ticks.
TEST_P(WindowTest, BetweenTimerCallsTheLoopSleepsAndTimersKeepTime) {
    Node* clock = addBox({0, 0, 10, 10});
    int ticks = 0;
    clock->schedule(
        "tick", [&](float) { ++ticks; }, 0.25f, kRepeatForever, 0);
    const std::uint64_t frames = framesInASecond();
    EXPECT_GE(ticks, 3) << "the time slept reaches the timers";
    EXPECT_LE(ticks, 5);
    EXPECT_LE(frames, 20u) << "about two frames a tick, not sixty a second";
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Gpu" : "Software"; });

}  // namespace
}  // namespace kiln::testing
