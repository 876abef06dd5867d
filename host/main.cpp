// The quorvex program: the desktop host of the game, in a window or headless, plus save tools.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

// engine
#include "engine/app/Engine.h"
#include "engine/app/sdl/FrameLoop.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/event/sdl/SdlInput.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/sdl/MixerSoundPlayer.h"
#include "engine/render/sdl/Offscreen.h"
#include "engine/render/sdl/Window.h"

// game
#include "app/AppDelegate.h"
#include "app/BuildInfo.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "services/FacebookKit.h"
#include "services/HostBridge.h"

// host
#include "host/DesktopFacebookKit.h"
#include "host/DesktopHostChannel.h"
#include "host/Options.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"
#include "host/StateDump.h"

namespace {

using namespace quorvex;
using namespace quorvex::desktop;

constexpr int kExitDone = 0, kExitFailure = 1, kExitUsage = 2;

int fail(int status, const std::string& message) {
    kiln::logMessage(message);
    return status;
}

std::filesystem::path assetRoot() {
    if (const char* dir = std::getenv("QUORVEX_ASSETS"); dir && *dir) return dir;
    return QX_ASSET_DIR;
}

void configureEngine(kiln::Engine& engine, const Options& o, kiln::Size frame) {
    if (!o.dataDir.empty()) engine.files().setWritableDir(o.dataDir);
    if (!o.lang.empty()) engine.device().setLocale(o.lang);
    if (o.seed) kiln::Random::seed(*o.seed);
    engine.view().setFrameSize(frame);
}

int saveTool(const Options& o) {
    kiln::Engine engine;
    if (!o.dataDir.empty()) engine.files().setWritableDir(o.dataDir);
    kiln::KeyValueStore& store = engine.store();
    if (o.mode == Options::Mode::SaveExport) {
        auto record = store.bytes(NonVolSettings::kStoreKey);
        if (!record)
            return fail(kExitFailure, "no settings record is stored in " + store.file().string());
        std::ofstream out(o.saveFile, std::ios::binary);
        out.write(reinterpret_cast<const char*>(record->data()),
                  static_cast<std::streamsize>(record->size()));
        if (!out.flush()) return fail(kExitFailure, "cannot write " + o.saveFile);
        return kExitDone;
    }
    std::ifstream in(o.saveFile, std::ios::binary);
    if (!in) return fail(kExitFailure, "cannot read " + o.saveFile);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    store.setBytes(NonVolSettings::kStoreKey, bytes);
    if (!store.flush()) return fail(kExitFailure, "cannot save the store " + store.file().string());
    return kExitDone;
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error) {
    if (path.empty()) return std::vector<ScriptCommand>{};
    if (path == "-") return parseScript(std::cin, error);
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return std::nullopt;
    }
    return parseScript(in, error);
}

// Everything one run of the game needs besides the engine: host stand-ins and their records.
struct Session {
    explicit Session(const Options& o) : channel(o.signIn) {
        HostBridge::setChannel(&channel);
        FacebookKit::install(&kit);
    }
    ~Session() {
        HostBridge::setChannel(nullptr);
        FacebookKit::install(nullptr);
    }
    DumpSources dumpSources() const { return {&channel.messages(), sounds}; }

    DesktopHostChannel channel;
    DesktopFacebookKit kit;
    const kiln::SoundRecorder* sounds = nullptr;  // owned by the engine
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

bool screenshot(kiln::Engine& engine, const std::string& path) {
    kiln::Offscreen picture(engine.view());
    engine.stage().draw(picture.canvas());
    return picture.savePng(path);
}

int outcomeStatus(ScriptRunner::Outcome outcome, const std::string& error) {
    if (outcome == ScriptRunner::Outcome::Failed) return fail(kExitFailure, error);
    if (outcome == ScriptRunner::Outcome::ScriptError) return fail(kExitUsage, error);
    return kExitDone;
}

int runHeadless(const Options& o, const std::vector<ScriptCommand>& script) {
    kiln::Engine engine;
    configureEngine(engine, o,
                    {static_cast<float>(o.frameWidth ? o.frameWidth : 1080),
                     static_cast<float>(o.frameHeight ? o.frameHeight : 1920)});
    Session session(o);
    if (!launch(engine, session, nullptr)) return fail(kExitFailure, "the game did not start");
    ScriptRunner runner({[&] {
                             session.channel.deliverAnswers();
                             engine.frame(1.0 / 60);
                         },
                         [&](const std::string& path) { return screenshot(engine, path); },
                         [&] { return dumpState(session.dumpSources()); }});
    std::string error;
    return outcomeStatus(runner.run(script, error), error);
}

int runWindow(const Options& o, const std::vector<ScriptCommand>& script) {
    kiln::Engine engine;
    kiln::Size size{static_cast<float>(o.frameWidth ? o.frameWidth : 540),
                    static_cast<float>(o.frameHeight ? o.frameHeight : 960)};
    configureEngine(engine, o, size);
    std::unique_ptr<kiln::Window> window = kiln::Window::open(engine, {"Quorvex", size, o.gpu});
    if (!window) return fail(kExitFailure, "no display to open a window on (try --headless)");
    kiln::SdlInput input(engine);
    Session session(o);
    if (!launch(engine, session, std::make_unique<kiln::MixerSoundPlayer>(engine.files())))
        return fail(kExitFailure, "the game did not start");
    ScriptRunner runner({[&] {
                             input.pump();
                             session.channel.deliverAnswers();
                             window->drawFrame(1.0 / 60);
                         },
                         [&](const std::string& path) { return screenshot(engine, path); },
                         [&] { return dumpState(session.dumpSources()); }});
    std::string error;
    ScriptRunner::Outcome outcome = runner.run(script, error);
    if (outcome != ScriptRunner::Outcome::Finished) return outcomeStatus(outcome, error);
    kiln::FrameLoop(engine, *window, input).run([&] { return session.channel.deliverAnswers(); });
    // Closing the window keeps what the back key on the main menu would keep.
    NonVolSettings::getInstance()->write();
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    kiln::setProgramName("quorvex");
    std::string error;
    std::optional<Options> options = parseOptions(argc, argv, error);
    if (!options) {
        kiln::logMessage(error);
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    switch (options->mode) {
        case Options::Mode::Help:
            std::fputs(kUsage, stdout);
            return kExitDone;
        case Options::Mode::Version:
            std::printf("quorvex %s\n", projectVersion());
            return kExitDone;
        case Options::Mode::SaveExport:
        case Options::Mode::SaveImport:
            return saveTool(*options);
        case Options::Mode::Headless:
        case Options::Mode::Window:
            break;
    }
    std::optional<std::vector<ScriptCommand>> script = loadScript(options->script, error);
    if (!script) return fail(kExitUsage, error);
    return options->mode == Options::Mode::Headless ? runHeadless(*options, *script)
                                                    : runWindow(*options, *script);
}
