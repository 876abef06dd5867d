// Host entry points: orientation and design resolution, version text, sign-in and reward events.
#include "app/HostEntryPoints.h"

// engine
#include "engine/app/Engine.h"

// game
#include "screens/GameData.h"
#include "screens/Orientation.h"

namespace quorvex::host_entry {

namespace {
// The object of the reward event: the home scene only asks whether there is one.
kiln::RefCounted* rewardToken() {
    struct Token : kiln::RefCounted {};
    static Token* token = new Token;  // lives for the process
    return token;
}
}  // namespace

void orientationChanged(int orientation) {
    GameData::forientation = orientation;
    kiln::Size size = orientation == kLandscape
                          ? kiln::Size{GameData::SCREEN_HEIGHT, GameData::SCREEN_WIDTH}
                          : kiln::Size{GameData::SCREEN_WIDTH, GameData::SCREEN_HEIGHT};
    kiln::Engine& engine = kiln::Engine::get();
    engine.view().setFrameSize(size);
    engine.view().setDesignResolution(size);
    engine.notices().post("event_orientation");
}

void buildVersion(const std::string& text) {
    GameData::fCFBundleVersion = text.substr(0, text.find('\0'));
}

void signInResult(int result) {
    kiln::Engine::get().notices().post(result == 1 ? "event_android_playservice_login_success"
                                                   : "event_android_playservice_login_fail");
}

void rewardedAdvertWatched(int) {
    kiln::Engine::get().notices().post("event_adverlayer_reward", rewardToken());
}

}  // namespace quorvex::host_entry
