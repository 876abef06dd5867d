// What the host asks of either desktop social kit, besides the game's kit seam: its answers
// between frames and what the state dump shows of it.
#pragma once

// standard library
#include <string>
#include <vector>

// game
#include "services/FacebookKit.h"

namespace quorvex::desktop {

class SocialNetworkRecord;

class HostSocialKit : public FacebookKit {
  public:
    // Delivers the answers that are due; the host calls it between frames. True when any was.
    virtual bool deliverAnswers() = 0;
    virtual const std::vector<std::string>& grantedPermissions() const = 0;
    // What a local network keeps in the data folder (posted scores, dialogs); null for others.
    virtual const SocialNetworkRecord* record() const { return nullptr; }
};

}  // namespace quorvex::desktop
