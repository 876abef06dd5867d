// The desktop's stand-in for the host activity: it keeps every bridge message, signs in and
// reports scores with the play services, shows their leaderboards and opens the rating page.
#pragma once

// standard library
#include <optional>
#include <string>
#include <vector>

// game
#include "services/HostBridge.h"

// host
#include "host/online/ServicePlayServices.h"
#include "host/recording/PlayRecorder.h"
#include "host/run/Options.h"

namespace quorvex::desktop {

class DesktopHostChannel : public HostChannel {
  public:
    // The page the rate buttons open: the project's.
    static constexpr const char* kProjectPage = "https://quorvex.app";

    struct Settings {
        SignInAnswer signIn = SignInAnswer::Service;  // who answers "NDKlogin", or nobody
        bool logMessages = false;                     // each message also goes to standard error
    };
    // recorder: the games whose best scores go with their replays.
    DesktopHostChannel(Settings settings, ServicePlayServices& services, PlayRecorder& recorder)
        : settings_(settings), services_(services), recorder_(recorder) {}

    void receive(const std::string& message) override;
    // Delivers the fixed sign-in answers owed to earlier messages; the host calls it between
    // frames, the way a phone host answers later on the engine thread. The service's answers come
    // with its connection's. Returns whether there were any.
    bool deliverAnswers();

    const std::vector<std::string>& messages() const { return messages_; }
    void forget() { messages_.clear(); }  // a long run that dumps nothing keeps nothing

  private:
    Settings settings_;
    ServicePlayServices& services_;
    PlayRecorder& recorder_;
    std::vector<std::string> messages_;
    int pendingSignIns_ = 0;
};

}  // namespace quorvex::desktop
