// The desktop's stand-in for the host activity: logs every bridge message and may answer sign-in.
#pragma once

// standard library
#include <optional>
#include <string>
#include <vector>

// game
#include "services/HostBridge.h"

namespace quorvex::desktop {

class DesktopHostChannel : public HostChannel {
  public:
    // signInAnswer: how to answer "NDKlogin" (true: signed in), or no answer at all.
    explicit DesktopHostChannel(std::optional<bool> signInAnswer) : signInAnswer_(signInAnswer) {}

    void receive(const std::string& message) override;
    // Delivers the answers owed to earlier messages; the host calls it between frames, the way a
    // phone host answers later on the engine thread. Returns whether there were any.
    bool deliverAnswers();

    const std::vector<std::string>& messages() const { return messages_; }
    void forget() { messages_.clear(); }  // a long run that dumps nothing keeps nothing

  private:
    std::optional<bool> signInAnswer_;
    std::vector<std::string> messages_;
    int pendingSignIns_ = 0;
};

}  // namespace quorvex::desktop
