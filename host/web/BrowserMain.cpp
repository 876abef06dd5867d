// The quorvex page: the game in a browser canvas, with the runner's state dump and script
// commands exposed to the page for tools.
// standard library
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// libraries
#include <emscripten/emscripten.h>

// engine
#include "engine/app/Engine.h"
#include "engine/app/sdl/BrowserCanvas.h"
#include "engine/app/sdl/BrowserFrameLoop.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/sdl/MixerSoundPlayer.h"

// game
#include "app/HomeScene.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "screens/FriendCodeLayer.h"
#include "screens/board/GameLayer.h"
#include "services/FriendCode.h"

// host
#include "host/automation/SaveJournal.h"
#include "host/automation/Script.h"
#include "host/automation/ScriptRunner.h"
#include "host/automation/StateDump.h"
#include "host/platform/SocialNetwork.h"
#include "host/run/GameSession.h"
#include "host/run/Options.h"
#include "host/web/PageTexts.h"
#include "host/web/Vibration.h"

namespace {

using namespace quorvex;
using namespace quorvex::desktop;

// Everything the page runs; it lives as long as the page.
struct Page {
    kiln::Engine engine;
    std::unique_ptr<kiln::Window> window;
    std::optional<kiln::BrowserCanvas> canvas;
    std::optional<kiln::SdlInput> input;
    std::optional<Session> session;
    std::optional<kiln::BrowserFrameLoop> loop;
    std::optional<Vibration> vibration;
    int orientation = 0;
    std::string answer;        // the last text handed to the page
    std::string loadedRecord;  // the settings record as the store held it before the launch
};
Page* page = nullptr;

// The landscape view when the page's safe area is wider than tall, the portrait one otherwise, as
// a phone's orientation call does; the view then follows the canvas again.
bool followOrientation() {
    kiln::View& view = page->engine.view();
    const kiln::Size canvas = view.frameSize();
    const kiln::Size safe = view.safeSize();
    const int orientation = safe.width > safe.height ? 3 : 1;
    if (orientation == page->orientation) return false;
    page->orientation = orientation;
    host_entry::orientationChanged(orientation);
    view.setFrameSize(canvas);
    return true;
}

void persistData() {
    EM_ASM({ Module.persistData(); });
}

// The page's store commits through SQLite's rollback journal, not its write-ahead log: the log
// wants shared memory that the page's file system only imitates, and the copy in the browser's
// storage must be whole from the store's file alone. Every flush is copied there (the page's
// persistData).
void useStoreOfPage(kiln::Engine& engine) {
    auto store = std::make_unique<kiln::KeyValueStore>(
        engine.files().writableDir() / kiln::Engine::kStoreFileName,
        kiln::KeyValueStore::Options{.writeAheadLog = false});
    store->setFlushListener(persistData);
    engine.setStore(std::move(store));
}

// The answers owed since the last frame. The in-process service committed each request before
// answering it, so its file is copied into the browser's storage then.
bool deliverAnswers() {
    const bool answered = page->session->deliverAnswers();
    if (answered && !page->session->service.online()) persistData();
    return answered;
}

// A hidden page is a phone's application in the background: a time play game pauses there, as
// its pause button leaves it, and waits for the player under the pause dialog.
void pauseTimePlay() {
    if (HomeScene::fCurLayer == 1 && GameLayer::pfinstance && GameLayer::clockRunning())
        GameLayer::pfinstance->menuPauseCB();
}

// After the game's frames, whether the browser's or a script's.
void afterFrames() {
    page->vibration->afterFrames();
}

int start(const Options& o, std::optional<SocialNetwork> network) {
    page = new Page;
    kiln::Engine& engine = page->engine;
    if (!o.dataDir.empty()) engine.files().setWritableDir(o.dataDir);
    useStoreOfPage(engine);
    if (!o.lang.empty()) engine.device().setLocale(o.lang);
    // Seeded always, so that the page's games can be replayed from the seed like the desktop's.
    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    kiln::Random::seed(seed);
    page->window = kiln::Window::open(
        engine, {.title = "Quorvex", .size = engine.view().frameSize(), .highDensity = false});
    if (!page->window) return 1;
    page->canvas.emplace(*page->window, engine.view());
    page->canvas->follow();
    const kiln::Size canvas = engine.view().frameSize();
    // The layout metrics come from the frame at launch: the canvas's safe area in device pixels,
    // so that a phone at ratio 3 is laid out as a window of that many pixels, at one design unit
    // a pixel; or a fixed frame for tools, which the canvas keeps.
    engine.view().setFrameSize(o.frameWidth ? kiln::Size{static_cast<float>(o.frameWidth),
                                                         static_cast<float>(o.frameHeight)}
                                            : engine.view().safeSize());
    page->input.emplace(engine);
    // The in-process service's file, like the store's, is whole after each commit, and copied
    // into the browser's storage once its answer is in (below).
    page->session.emplace(
        o, std::move(network), true,
        [] {
            if (page->loop) page->loop->wake();
        },
        server::SqliteJournal::rollback);
    Session& session = *page->session;
    session.setKitClock([] { return emscripten_get_now() / 1000; });
    if (!o.saveJournal.empty()) keepSaveJournal(engine.store(), o.saveJournal);
    if (auto record = engine.store().text(NonVolSettings::kStoreKey))
        page->loadedRecord = hexLine(*record);
    if (!launch(engine, session, std::make_unique<kiln::MixerSoundPlayer>(engine.files()))) {
        kiln::logMessage("the game did not start");
        return 1;
    }
    engine.view().setFrameSize(canvas);
    followOrientation();
    page->vibration.emplace();
    page->loop.emplace(engine, *page->window, *page->input, [] {
        afterFrames();
        const bool resized = page->canvas->follow();
        const bool turned = followOrientation();
        return deliverAnswers() || turned || resized;
    });
    // A hidden or closing page keeps what closing the desktop window keeps.
    page->loop->setLeavingHook([] {
        pauseTimePlay();
        NonVolSettings::getInstance()->write();
    });
    // The back key on the main menu ends the game, as on the desktop; the page says so.
    page->loop->setEndedHook([] {
        NonVolSettings::getInstance()->write();
        EM_ASM({ Module.gameEnded(); });
    });
    page->loop->start();
    EM_ASM({ Module.gameStarted(); });
    return 0;
}

// The page's options (pairs "--name value", from the address) one pair at a time: a pair the
// command line would refuse is dropped and named to the page, which says so; the game then starts
// with that option's default.
Options pageOptions(int argc, char** argv) {
    std::vector<const char*> kept{argv[0]};
    for (int i = 1; i < argc; i += 2) {
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        const char* pair[] = {argv[0], argv[i], value};
        std::string error;
        if (parseOptions(3, pair, error)) {
            kept.insert(kept.end(), {argv[i], value});
        } else {
            kiln::logMessage(error);
            EM_ASM({ Module.optionRefused(UTF8ToString($0), UTF8ToString($1)); }, argv[i], value);
        }
    }
    std::string error;
    std::optional<Options> options =
        parseOptions(static_cast<int>(kept.size()), kept.data(), error);
    if (options) return *options;
    kiln::logMessage(error + "; starting with the defaults");
    return Options{};
}

const char* answer(std::string text) {
    page->answer = std::move(text);
    return page->answer.c_str();
}

}  // namespace

extern "C" {

// window.quorvex.dump(): the runner's state dump of the running game.
EMSCRIPTEN_KEEPALIVE const char* quorvex_dump() {
    if (!page || !page->session) return "";
    return answer(dumpState(page->session->dumpSources()));
}

// window.quorvex.loadedRecord(): the settings record the page found stored when it opened, as a
// journal line of hex ("" when there was none), for the kill test.
EMSCRIPTEN_KEEPALIVE const char* quorvex_loaded_record() {
    return page ? page->loadedRecord.c_str() : "";
}

// window.quorvex.run(script): the runner's script commands, run at once, one frame of 1/60 s
// per waited frame. Returns "" when the script finished, else the problem.
EMSCRIPTEN_KEEPALIVE const char* quorvex_run(const char* scriptFile) {
    if (!page || !page->session) return "the game has not started";
    std::string error;
    std::optional<std::vector<ScriptCommand>> script = loadScript(scriptFile, error);
    if (!script) return answer(error);
    ScriptRunner runner(
        {[] {
             page->input->pump();
             page->canvas->follow();
             followOrientation();
             deliverAnswers();
             page->window->drawFrame(1.0 / 60);
             afterFrames();
         },
         [](const std::string& path) { return Screenshots(page->engine).take(path); },
         [] { return dumpState(page->session->dumpSources()); }});
    const ScriptRunner::Outcome outcome = runner.run(*script, error);
    page->loop->wake();
    return answer(outcome == ScriptRunner::Outcome::Failed ||
                          outcome == ScriptRunner::Outcome::ScriptError
                      ? error
                      : "");
}

// window.quorvex.placePath(slot, column, row): where the place command's finger would go down
// and let go, in design units, for tools that play the move with real pointer events: JSON
// {"from": [x, y], "to": [x, y]}, else the problem as plain text.
EMSCRIPTEN_KEEPALIVE const char* quorvex_place_path(int slot, int column, int row) {
    if (!page || column < 0 || column > 9 || row < 0 || row > 9 || slot < 0 || slot > 2)
        return "place: no such slot or cell";
    std::string problem;
    const std::optional<PlacePath> path = placePath(slot, column, row, problem);
    if (!path) return answer(problem);
    auto point = [](kiln::Point p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
    };
    return answer(R"({"from": )" + point(path->from) + R"(, "to": )" + point(path->to) + "}");
}

// window.quorvex's notices: the page's text named name in the game's language, its "%s" replaced
// by detail; "" for a name the page does not have.
EMSCRIPTEN_KEEPALIVE const char* quorvex_page_text(const char* name, const char* detail) {
    if (!page) return "";
    return answer(pageText(name, detail));
}

// --- text fields and friend links ---------------------------------------------------------------

// window's offscreen input: text typed into it, for the focused field.
EMSCRIPTEN_KEEPALIVE void quorvex_page_typed(const char* text) {
    if (!page) return;
    page->engine.input().textTyped(text);
    page->loop->wake();
}

// Its Backspace (0) and Enter (1).
EMSCRIPTEN_KEEPALIVE void quorvex_page_edit_key(int key) {
    if (!page) return;
    const kiln::Key pressed = key == 0 ? kiln::Key::Backspace : kiln::Key::Enter;
    page->engine.input().keyPressed(pressed);
    page->engine.input().keyReleased(pressed);
    page->loop->wake();
}

// The page's own address: the friend links the game gives open it.
EMSCRIPTEN_KEEPALIVE void quorvex_friend_link_page(const char* address) {
    setFriendLinkPage(address);
}

// The page was opened with ?friend=CODE: the game asks whether to add that friend, or says why
// the code is none.
EMSCRIPTEN_KEEPALIVE void quorvex_friend_link(const char* code) {
    if (!page) return;
    FriendCodeLayer::askAboutLink(code);
    page->loop->wake();
}

}  // extern "C"

int main(int argc, char** argv) {
    kiln::setProgramName("quorvex");
    Options options = pageOptions(argc, argv);
    std::optional<SocialNetwork> network;
    if (!options.socialNetwork.empty()) {
        std::string error;
        network = loadSocialNetwork(options.socialNetwork, error);
        if (!network) {
            kiln::logMessage(error);
            EM_ASM({ Module.optionRefused("--social", UTF8ToString($0)); },
                   options.socialNetwork.c_str());
        }
    }
    const int status = start(options, std::move(network));
    if (status != 0) EM_ASM({ Module.gameFailed(); });
    return status;
}
