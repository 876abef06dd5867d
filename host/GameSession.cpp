// The host stand-ins of one run, and the launch every host mode shares.
#include "host/GameSession.h"

// standard library
#include <cstdlib>

// engine
#include "engine/app/Engine.h"
#include "engine/io/SoundPlayer.h"
#include "engine/render/sdl/Offscreen.h"

// game
#include "app/AppDelegate.h"
#include "app/BuildInfo.h"
#include "app/HostEntryPoints.h"
#include "services/FacebookKit.h"
#include "services/HostBridge.h"

namespace quorvex::desktop {

Session::Session(const Options& o, std::optional<SocialNetwork> network, bool openLinks)
    : channel(o.signIn),
      kit(network ? DesktopFacebookKit(std::move(*network)) : DesktopFacebookKit()),
      urls(kiln::Engine::get().device(), openLinks) {
    HostBridge::setChannel(&channel);
    FacebookKit::install(&kit);
}

Session::~Session() {
    HostBridge::setChannel(nullptr);
    FacebookKit::install(nullptr);
}

bool Session::deliverAnswers() {
    // Both calls run before the results are joined; a direct || would skip the network whenever
    // the host had answered.
    const bool hostAnswered = channel.deliverAnswers();
    const bool networkAnswered = kit.deliverAnswers();
    return hostAnswered || networkAnswered;
}

std::filesystem::path assetRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("QUORVEX_ASSETS"); dir && *dir) return dir;
    return QX_ASSET_DIR;
}

bool launch(kiln::Engine& engine, Session& session, std::unique_ptr<kiln::SoundPlayer> player) {
    auto recorder = std::make_unique<kiln::SoundRecorder>(std::move(player));
    // Taken before the move: the engine owns the recorder from the next line on, and the session
    // only looks at it.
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

}  // namespace quorvex::desktop
