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
#include "engine/app/sdl/MessageBox.h"
#include "engine/app/sdl/SdlInput.h"
#include "engine/app/sdl/Window.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/Files.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/sdl/MixerSoundPlayer.h"
#include "engine/render/sdl/Offscreen.h"

// game
#include "app/BuildInfo.h"
#include "data/NonVolSettings.h"
#include "screens/Notification.h"
#include "services/FriendCode.h"

// host
#include "host/automation/Autoplay.h"
#include "host/automation/SaveJournal.h"
#include "host/automation/Script.h"
#include "host/automation/ScriptRunner.h"
#include "host/automation/StateDump.h"
#include "host/desktop/DataFolderLock.h"
#include "host/desktop/ReplayCommand.h"
#include "host/online/ServiceFacebookKit.h"
#include "host/online/ServiceSession.h"
#include "host/outside/OutsideText.h"
#include "host/outside/StandardStreams.h"
#include "host/platform/SocialNetwork.h"
#include "host/recording/GameRecorder.h"
#include "host/recording/PlayRecorder.h"
#include "host/run/GameSession.h"
#include "host/run/Options.h"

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
    // Exactly one record: a file holding more is not a settings record.
    std::optional<std::vector<std::uint8_t>> bytes =
        kiln::readRegularFile(o.saveFile, sizeof(NonVolRecord), problem);
    if (!bytes) return fail(kExitFailure, "cannot read " + inQuotes(o.saveFile) + ": " + problem);
    // The game would put the defaults in place of what it refuses: nothing of it is stored.
    if (std::string why = NonVolSettings::refusal(*bytes); !why.empty())
        return fail(kExitFailure, "not a settings record: " + inQuotes(o.saveFile) + " " + why);
    store.setBytes(NonVolSettings::kStoreKey, *bytes);
    if (!store.flush()) return fail(kExitFailure, "cannot save the store " + store.file().string());
    return kExitDone;
}

// A --data folder that cannot hold the store would lose every save without a word: "" when it
// is usable (created if missing), else the problem. save export only reads it.
std::string dataDirProblem(const Options& o) {
    if (o.dataDir.empty() || o.mode == Options::Mode::SaveExport) return {};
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

// The message of a service's JSON error answer, or its status.
std::string serviceError(const std::optional<ServiceResponse>& answer) {
    if (!answer) return "the service cannot be reached";
    JsonValue root(json_loadb(answer->body.data(), answer->body.size(), 0, nullptr));
    const char* message =
        json_string_value(json_object_get(json_object_get(root.get(), "error"), "message"));
    return message ? cleanedText(message, kQuotedLength)
                   : "the service answered " + std::to_string(answer->status);
}

// friend code: prints the player's friend code; friend add CODE: befriends that code's player.
// The player is this device's on that service, as the game signs it in.
int friendTool(const Options& o) {
    kiln::Engine engine;
    useDataFolder(engine, o);
    ServiceSession service(o.online, engine.files().writableDir(), {});
    auto settle = [&] {
        service.connection().settle();
        service.connection().deliverAnswers();
    };
    bool signedIn = false;
    service.client().signIn([&](bool ok) { signedIn = ok; });
    settle();
    if (!signedIn) return fail(kExitFailure, "cannot sign in with the service at " + o.online);
    if (o.mode == Options::Mode::FriendCode) {
        const std::string& code = service.client().player()->friendCode;
        if (code.empty())
            return fail(kExitFailure, "the service at " + o.online + " gave no friend code");
        return printed(code + "\n");
    }
    std::optional<ServiceClient::Befriended> befriended;
    service.client().befriend(o.friendCode,
                              [&](ServiceClient::Befriended b) { befriended = std::move(b); });
    settle();
    const bool friends = befriended && (befriended->outcome == FriendAdded::Added ||
                                        befriended->outcome == FriendAdded::AlreadyFriends);
    if (!friends)
        return fail(kExitFailure, "friend add " + inQuotes(o.friendCode) + ": " +
                                      serviceError(befriended ? befriended->answer : std::nullopt));
    const std::optional<ServicePlayer>& player = befriended->other;
    return printed("friends with " +
                   (player && !player->name.empty() ? player->name : o.friendCode) + "\n");
}

// What plays or stores the settings record holds the data folder's lock for the whole run; what
// only reads it (save export, replay) or only signs in (friend) does not, so that it can run
// beside a game.
bool needsDataFolderLock(Options::Mode mode) {
    return mode == Options::Mode::Window || mode == Options::Mode::Headless ||
           mode == Options::Mode::SaveImport;
}

// "" when this process may use the data folder, else the one line said (in a window, in a box
// as well).
std::string lockDataFolder(const Options& o, DataFolderLock& lock) {
    if (!needsDataFolderLock(o.mode)) return {};
    kiln::Files files;
    if (!o.dataDir.empty()) files.setWritableDir(o.dataDir);
    files.prepareWritableDir();  // what is wrong with the folder is said when the game uses it
    std::string problem = lock.take(files.preparedWritableDir());
    if (!problem.empty() && o.mode == Options::Mode::Window && chooseDisplayDrivers())
        kiln::showErrorBox("Quorvex", problem);
    return problem;
}

int outcomeStatus(ScriptRunner::Outcome outcome, const std::string& error) {
    if (outcome == ScriptRunner::Outcome::Failed) return fail(kExitFailure, error);
    if (outcome == ScriptRunner::Outcome::ScriptError) return fail(kExitUsage, error);
    return kExitDone;
}

// Headless time is the frames run, each a sixtieth of a second.
std::function<double()> frameClock(const kiln::Engine& engine) {
    return [&engine] { return static_cast<double>(engine.frameCount()) / 60; };
}

// The options with a seed: without --seed, one from the system, so that the games of the run can
// still be replayed from it.
Options seeded(const Options& o) {
    Options run = o;
    if (!run.seed) run.seed = std::random_device{}();
    return run;
}

int runHeadless(const Options& options, const std::vector<ScriptCommand>& script,
                std::optional<SocialNetwork> network) {
    const Options o = seeded(options);
    kiln::Engine engine;
    configureEngine(engine, o, frameSize(o, kHeadlessFrame));
    Session session(o, std::move(network), false);
    session.setKitClock(frameClock(engine));
    if (!launch(engine, session, nullptr)) return fail(kExitFailure, "the game did not start");
    Screenshots screenshots(engine);
    ScriptRunner runner({[&] {
                             session.service.connection().settle();
                             session.deliverAnswers();
                             engine.frame(1.0 / 60);
                         },
                         [&](const std::string& path) { return screenshots.take(path); },
                         [&] { return dumpState(session.dumpSources()); }});
    std::string error;
    return outcomeStatus(runner.run(script, error), error);
}

int runWindow(const Options& options, const std::vector<ScriptCommand>& script,
              std::optional<SocialNetwork> network) {
    const Options o = seeded(options);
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
    Session session(o, std::move(network), true, kiln::SdlInput::wake);
    session.setKitClock([start = std::chrono::steady_clock::now()] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (!launch(engine, session, std::make_unique<kiln::MixerSoundPlayer>(engine.files())))
        return fail(kExitFailure, "the game did not start");
    // A friend link is printed as well as copied: a terminal shows it where no clipboard works.
    setFriendLinkSharer([](const std::string& link) {
        std::string problem;
        const bool printed = writeStandardOutput(link + "\n", problem);
        return kiln::Engine::get().device().copyText(link) || printed;
    });
    Screenshots screenshots(engine);
    // Each turn of the window's loop: the answers owed.
    auto hostTurn = [&] { return session.deliverAnswers(); };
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
        session.emplace(launchOptions, network, false);  // the network as filed
        session->setKitClock(frameClock(*engine));
        return launch(*engine, *session, nullptr);
    };
    auto step = [&] {
        session->service.connection().settle();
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
    DataFolderLock lock;
    if (std::string problem = lockDataFolder(*options, lock); !problem.empty())
        return fail(kExitFailure, problem);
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
        case Options::Mode::FriendCode:
        case Options::Mode::AddFriend:
            return friendTool(*options);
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
