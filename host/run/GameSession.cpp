// The host stand-ins of one run, and the launch every host mode shares.
#include "host/run/GameSession.h"

// standard library
#include <cmath>
#include <cstdlib>

// engine
#include "engine/app/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/SoundPlayer.h"
#include "engine/render/sdl/Offscreen.h"

// game
#include "app/AppDelegate.h"
#include "app/BuildInfo.h"
#include "app/HostEntryPoints.h"
#include "services/FacebookKit.h"
#include "services/HeldDeals.h"
#include "services/HostBridge.h"

// host
#include "host/online/ServiceFacebookKit.h"
#include "host/platform/DesktopFacebookKit.h"

namespace quorvex::desktop {

namespace {

// The social kit of a run: the local network file's, the online service's, or none.
std::unique_ptr<HostSocialKit> socialKit(std::optional<SocialNetwork> network,
                                         ServiceSession& service) {
    // A social network file wins even when an online service is also set.
    if (network) return std::make_unique<DesktopFacebookKit>(std::move(*network));
    if (service.online())
        return std::make_unique<ServiceFacebookKit>(service.client(), service.connection(),
                                                    service.loginFile());
    return std::make_unique<DesktopFacebookKit>();
}

}  // namespace

// Members are built in the order the header declares them: channel and kit use service, and
// channel also refers to recorder, so both must be declared before them.
Session::Session(const Options& o, std::optional<SocialNetwork> network, bool openLinks,
                 std::function<void()> wake, server::SqliteJournal journal)
    : service(o.online, kiln::Engine::get().files().writableDir(), std::move(wake), journal),
      recorder(kiln::Engine::get().files().writableDir() / "replays"),
      channel({o.signIn, o.logHost}, service.playServices(), recorder),
      kit(socialKit(std::move(network), service)),
      urls(kiln::Engine::get().device(), openLinks) {
    HostBridge::setChannel(&channel);
    FacebookKit::install(kit.get());
    HeldDeals::install(service.deals());
}

// The body runs before the members are destroyed, so the three global hooks are cleared while the
// objects behind them still exist.
Session::~Session() {
    HostBridge::setChannel(nullptr);
    FacebookKit::install(nullptr);
    HeldDeals::install(nullptr);
}

bool Session::deliverAnswers() {
    // Each source is asked in its own statement: joined directly by ||, the first true would leave
    // the others' answers waiting for a later frame.
    const bool hostAnswered = channel.deliverAnswers();
    const bool serviceAnswered = service.connection().deliverAnswers();
    const bool networkAnswered = kit->deliverAnswers();
    return hostAnswered || serviceAnswered || networkAnswered;
}

void Session::setKitClock(std::function<double()> clock) {
    // Only the local kit counts its delays on a clock; with the service's kit the cast gives null
    // and the clock is dropped.
    if (auto* local = dynamic_cast<DesktopFacebookKit*>(kit.get()))
        local->setClock(std::move(clock));
}

std::filesystem::path assetRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("QUORVEX_ASSETS"); dir && *dir) return dir;
    return QX_ASSET_DIR;
}

bool launch(kiln::Engine& engine, Session& session, std::unique_ptr<kiln::SoundPlayer> player) {
    auto recorder = std::make_unique<kiln::SoundRecorder>(std::move(player));
    // The plain pointer is taken before ownership moves to the engine; after the move, recorder is
    // null.
    session.sounds = recorder.get();
    engine.setSoundPlayer(std::move(recorder));
    // Being static, the delegate is created on the first call only, and assetRoot is read just
    // that once.
    static AppDelegate* app = new AppDelegate(assetRoot());  // the delegate lives with the process
    if (!engine.launch(*app)) return false;
    // The orientation and version go to the game only after a successful launch.
    host_entry::orientationChanged(1);
    host_entry::buildVersion(projectVersion());
    return true;
}

Screenshots::Screenshots(kiln::Engine& engine) : engine_(engine) {}

// Defined here, where Offscreen is a complete type; the header only declares it, which is not
// enough for unique_ptr to delete it.
Screenshots::~Screenshots() = default;

bool Screenshots::take(const std::string& path) {
    const kiln::Size frame = engine_.view().frameSize();
    // The frame's sides are floats and the picture's are whole pixels, so they are rounded before
    // comparing: 1079.6 matches a picture 1080 wide. A change of either side makes a new picture.
    if (!picture_ || picture_->width() != static_cast<int>(std::lround(frame.width)) ||
        picture_->height() != static_cast<int>(std::lround(frame.height)))
        picture_ = std::make_unique<kiln::Offscreen>(engine_.view());
    engine_.stage().draw(picture_->canvas());
    return picture_->savePng(path);
}

}  // namespace quorvex::desktop
