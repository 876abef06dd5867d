// The quorvex program: the desktop host of the game, in a window or headless, plus save tools.
// C library
#include <malloc.h>

// standard library
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

// engine
#include "engine/app/Engine.h"
#include "engine/app/sdl/FrameLoop.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/Files.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/sdl/MixerSoundPlayer.h"
#include "engine/render/sdl/Offscreen.h"

// game
#include "app/AppDelegate.h"
#include "app/BuildInfo.h"
#include "app/HostEntryPoints.h"
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/Notification.h"
#include "services/FacebookKit.h"
#include "services/HostBridge.h"

// host
#include "host/Autoplay.h"
#include "host/DesktopFacebookKit.h"
#include "host/DesktopHostChannel.h"
#include "host/GameRecorder.h"
#include "host/OpenedUrls.h"
#include "host/Options.h"
#include "host/OutsideText.h"
#include "host/ReplayCommand.h"
#include "host/SaveJournal.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"
#include "host/SocialNetwork.h"
#include "host/StandardStreams.h"
#include "host/StateDump.h"

namespace {

using namespace quorvex;
using namespace quorvex::desktop;

constexpr int kExitDone = 0, kExitFailure = 1, kExitUsage = 2;
constexpr kiln::Size kHeadlessFrame{1080, 1920}, kWindowFrame{540, 960};
constexpr int kDirectlyMappedBytes = 128 * 1024;  // allocations this large bypass the heap

int fail(int status, const std::string& message) {
    kiln::logMessage(message);
    return status;
}

std::filesystem::path assetRoot() {
    if (const char* dir = std::getenv("QUORVEX_ASSETS"); dir && *dir) return dir;
    return QX_ASSET_DIR;
}

// The store lives in the --data folder and keeps the save journal asked for.
void useDataFolder(kiln::Engine& engine, const Options& o) {
    if (!o.dataDir.empty()) engine.files().setWritableDir(o.dataDir);
    if (!o.saveJournal.empty()) keepSaveJournal(engine.store(), o.saveJournal);
}

// The frame asked for with --frame, else the mode's default.
kiln::Size frameSize(const Options& o, kiln::Size fallback) {
    return o.frameWidth
               ? kiln::Size{static_cast<float>(o.frameWidth), static_cast<float>(o.frameHeight)}
               : fallback;
}

void configureEngine(kiln::Engine& engine, const Options& o, kiln::Size frame) {
    useDataFolder(engine, o);
    if (!o.lang.empty()) engine.device().setLocale(o.lang);
    if (o.seed) kiln::Random::seed(*o.seed);
    engine.view().setFrameSize(frame);
}

int saveTool(const Options& o) {
    kiln::Engine engine;
    useDataFolder(engine, o);
    kiln::KeyValueStore& store = engine.store();
    if (o.mode == Options::Mode::SaveExport) {
        auto record = store.bytes(NonVolSettings::kStoreKey);
        if (!record)
            return fail(kExitFailure, "no settings record is stored in " + store.file().string());
        if (std::string problem; !kiln::writeWholeFile(o.saveFile, *record, problem))
            return fail(kExitFailure, "cannot write " + inQuotes(o.saveFile) + ": " + problem);
        return kExitDone;
    }
    std::string problem;
    std::optional<std::vector<std::uint8_t>> bytes = kiln::readRegularFile(o.saveFile, problem);
    if (!bytes) return fail(kExitFailure, "cannot read " + inQuotes(o.saveFile) + ": " + problem);
    // The game would put the defaults in place of what it refuses: nothing of it is stored.
    if (std::string why = NonVolSettings::refusal(*bytes); !why.empty())
        return fail(kExitFailure, "not a settings record: " + inQuotes(o.saveFile) + " " + why);
    store.setBytes(NonVolSettings::kStoreKey, *bytes);
    if (!store.flush()) return fail(kExitFailure, "cannot save the store " + store.file().string());
    return kExitDone;
}

// A --data folder that cannot hold the store would lose every save without a word: "" when it
// is usable (created if missing), else the problem.
std::string dataDirProblem(const Options& o) {
    if (o.dataDir.empty()) return {};
    kiln::Files files;
    files.setWritableDir(o.dataDir);
    std::string problem = files.prepareWritableDir();
    return problem.empty() ? problem : "--data " + inQuotes(o.dataDir) + ": " + problem;
}

// Names the displays the environment offers as the only video drivers SDL may use: when none of
// them answers, SDL would otherwise fall back to drawing into memory and the game would run with
// no window shown. False when there is no display at all. A driver chosen on purpose with
// SDL_VIDEODRIVER is left as it is.
bool chooseDisplayDrivers() {
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return true;
    std::string drivers;
    for (auto [variable, driver] : {std::pair{"WAYLAND_DISPLAY", "wayland"}, {"DISPLAY", "x11"}})
        if (const char* value = std::getenv(variable); value && *value)
            drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    return !drivers.empty() && setenv("SDL_VIDEODRIVER", drivers.c_str(), 1) == 0;
}

int printed(std::string_view text) {
    std::string problem;
    if (!writeStandardOutput(text, problem))
        return fail(kExitFailure, "cannot write to standard output: " + problem);
    return kExitDone;
}

// Everything one run of the game needs besides the engine: host stand-ins and their records.
struct Session {
    Session(const Options& o, std::optional<SocialNetwork> network)
        : channel(o.signIn),
          kit(network ? DesktopFacebookKit(std::move(*network)) : DesktopFacebookKit()),
          urls(kiln::Engine::get().device(), o.mode == Options::Mode::Window) {
        HostBridge::setChannel(&channel);
        FacebookKit::install(&kit);
    }
    ~Session() {
        HostBridge::setChannel(nullptr);
        FacebookKit::install(nullptr);
    }
    DumpSources dumpSources() const { return {&channel.messages(), sounds, &kit, &urls.opened()}; }
    // The host's and the social network's answers owed so far, between two frames; true when
    // there were any.
    bool deliverAnswers() {
        const bool hostAnswered = channel.deliverAnswers();
        const bool networkAnswered = kit.deliverAnswers();
        return hostAnswered || networkAnswered;
    }

    DesktopHostChannel channel;
    DesktopFacebookKit kit;
    OpenedUrls urls;                        // links the game handed to the system
    kiln::SoundRecorder* sounds = nullptr;  // owned by the engine
};

// player: the sound device, or null for silence; either way every sound is recorded for the dump.
bool launch(kiln::Engine& engine, Session& session, std::unique_ptr<kiln::SoundPlayer> player) {
    auto recorder = std::make_unique<kiln::SoundRecorder>(std::move(player));
    session.sounds = recorder.get();
    engine.setSoundPlayer(std::move(recorder));
    static AppDelegate* app = new AppDelegate(assetRoot());  // the delegate lives with the process
    if (!engine.launch(*app)) return false;
    host_entry::orientationChanged(1);
    host_entry::buildVersion(projectVersion());
    return true;
}

// Screenshots of one run share a picture while the frame keeps its size, so that the pictures
// drawn in it are uploaded (and, held once, decoded again) once, not for every screenshot.
class Screenshots {
  public:
    explicit Screenshots(kiln::Engine& engine) : engine_(engine) {}
    bool take(const std::string& path) {
        const kiln::Size frame = engine_.view().frameSize();
        if (!picture_ || picture_->width() != static_cast<int>(std::lround(frame.width)) ||
            picture_->height() != static_cast<int>(std::lround(frame.height)))
            picture_.emplace(engine_.view());
        engine_.stage().draw(picture_->canvas());
        return picture_->savePng(path);
    }

  private:
    kiln::Engine& engine_;
    std::optional<kiln::Offscreen> picture_;
};

int outcomeStatus(ScriptRunner::Outcome outcome, const std::string& error) {
    if (outcome == ScriptRunner::Outcome::Failed) return fail(kExitFailure, error);
    if (outcome == ScriptRunner::Outcome::ScriptError) return fail(kExitUsage, error);
    return kExitDone;
}

// Headless time is the frames run, each a sixtieth of a second.
std::function<double()> frameClock(const kiln::Engine& engine) {
    return [&engine] { return static_cast<double>(engine.frameCount()) / 60; };
}

int runHeadless(const Options& o, const std::vector<ScriptCommand>& script,
                std::optional<SocialNetwork> network) {
    kiln::Engine engine;
    configureEngine(engine, o, frameSize(o, kHeadlessFrame));
    Session session(o, std::move(network));
    session.kit.setClock(frameClock(engine));
    if (!launch(engine, session, nullptr)) return fail(kExitFailure, "the game did not start");
    Screenshots screenshots(engine);
    ScriptRunner runner({[&] {
                             session.deliverAnswers();
                             engine.frame(1.0 / 60);
                         },
                         [&](const std::string& path) { return screenshots.take(path); },
                         [&] { return dumpState(session.dumpSources()); }});
    std::string error;
    return outcomeStatus(runner.run(script, error), error);
}

int runWindow(const Options& o, const std::vector<ScriptCommand>& script,
              std::optional<SocialNetwork> network) {
    kiln::Engine engine;
    const kiln::Size size = frameSize(o, kWindowFrame);
    configureEngine(engine, o, size);
    if (!chooseDisplayDrivers())
        return fail(kExitFailure,
                    "no display to open a window on: DISPLAY is not set (use --headless to play "
                    "without a window)");
    std::unique_ptr<kiln::Window> window = kiln::Window::open(engine, {"Quorvex", size, o.gpu});
    if (!window) return fail(kExitFailure, "no display to open a window on (try --headless)");
    kiln::SdlInput input(engine);
    Session session(o, std::move(network));
    session.kit.setClock([start = std::chrono::steady_clock::now()] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (!launch(engine, session, std::make_unique<kiln::MixerSoundPlayer>(engine.files())))
        return fail(kExitFailure, "the game did not start");
    Screenshots screenshots(engine);
    // Each turn of the window's loop: the answers owed, and the sound device opened or let go as
    // the sound switch stands.
    auto hostTurn = [&] {
        MusicSound::getInstance()->followSwitch();
        return session.deliverAnswers();
    };
    ScriptRunner runner({[&] {
                             input.pump();
                             hostTurn();
                             window->drawFrame(1.0 / 60);
                         },
                         [&](const std::string& path) { return screenshots.take(path); },
                         [&] { return dumpState(session.dumpSources()); }});
    std::string error;
    ScriptRunner::Outcome outcome = runner.run(script, error);
    if (outcome != ScriptRunner::Outcome::Finished) return outcomeStatus(outcome, error);
    kiln::FrameLoop(engine, *window, input).run(hostTurn);
    // Closing the window keeps what the back key on the main menu would keep.
    NonVolSettings::getInstance()->write();
    return kExitDone;
}

// The bot's games. Every launch, each relaunch included, is a new engine with new host stand-ins
// on the same data folder; the random source is seeded once, at the first launch.
int runAutoplayGames(const Options& o, const std::optional<SocialNetwork>& network) {
    Options launchOptions = o;
    if (!launchOptions.seed) launchOptions.seed = std::random_device{}();
    const AutoplaySettings settings{o.autoplay, o.chaos, *launchOptions.seed, o.socialNetwork,
                                    o.recordGames};
    std::optional<kiln::Engine> engine;
    std::optional<Session> session;
    auto start = [&] {
        session.reset();
        engine.reset();
        engine.emplace();
        configureEngine(*engine, launchOptions, frameSize(o, kHeadlessFrame));
        launchOptions.seed.reset();
        session.emplace(launchOptions, network);  // each launch meets the network as filed
        session->kit.setClock(frameClock(*engine));
        return launch(*engine, *session, nullptr);
    };
    auto step = [&] {
        session->deliverAnswers();
        engine->frame(1.0 / 60);
    };
    auto forget = [&] {
        session->sounds->clearRequests();
        session->channel.forget();
        if (Notification::_instance) Notification::_instance->forgetHistory();
    };
    return runAutoplay(settings, {start, step, forget}, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures (hundreds of kilobytes to 4 MB of pixels each) are mapped from the system and
    // handed back when freed. glibc would otherwise raise this threshold after the first such free
    // and put later pictures on the heap, whose top then stays as high as the most pictures a long
    // session ever held at once.
    mallopt(M_MMAP_THRESHOLD, kDirectlyMappedBytes);
    kiln::setProgramName("quorvex");
    reserveStandardStreams();
    std::string error;
    std::optional<Options> options = parseOptions(argc, argv, error);
    if (!options) {
        kiln::logMessage(error);
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (std::string problem = dataDirProblem(*options); !problem.empty())
        return fail(kExitUsage, problem);
    if (!options->recordGames.empty()) {
        if (std::string problem = GameRecorder::folderProblem(options->recordGames);
            !problem.empty())
            return fail(kExitUsage, problem);
    }
    if (!options->saveJournal.empty()) {
        if (std::string problem = saveJournalProblem(options->saveJournal); !problem.empty())
            return fail(kExitUsage, problem);
    }
    switch (options->mode) {
        case Options::Mode::Help:
            return printed(kUsage);
        case Options::Mode::Version:
            return printed(std::string("quorvex ") + projectVersion() + "\n");
        case Options::Mode::SaveExport:
        case Options::Mode::SaveImport:
            return saveTool(*options);
        case Options::Mode::Replay:
            return runReplay(options->saveFile);
        case Options::Mode::Headless:
        case Options::Mode::Window:
            break;
    }
    std::optional<SocialNetwork> network;
    if (!options->socialNetwork.empty()) {
        network = loadSocialNetwork(options->socialNetwork, error);
        if (!network) return fail(kExitUsage, error);
    }
    if (options->autoplay) return runAutoplayGames(*options, network);
    std::optional<std::vector<ScriptCommand>> script = loadScript(options->script, error);
    if (!script) return fail(kExitUsage, error);
    return options->mode == Options::Mode::Headless
               ? runHeadless(*options, *script, std::move(network))
               : runWindow(*options, *script, std::move(network));
}
