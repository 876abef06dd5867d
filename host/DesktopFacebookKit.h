// The desktop's social-network kit: no account, so its session never opens.
#pragma once

// game
#include "services/FacebookKit.h"

namespace quorvex::desktop {

class DesktopFacebookKit : public FacebookKit {
  public:
    void start() override {}
    void startService() override {}
    // A login attempt ends at once with the status event and the session still closed.
    void open(bool allowLoginUi, const std::vector<std::string>& permissions, int audience,
              int loginBehaviour) override;
    bool isOpen() const override { return false; }
    bool hasPermission(const std::string&) const override { return false; }
    void close() override {}
    std::string appId() const override { return {}; }

    std::optional<FacebookProfile> currentUser() const override { return std::nullopt; }
    std::vector<FacebookProfile> friends() const override { return {}; }
    std::vector<FacebookProfile> allProfiles() const override { return {}; }

    // Fetches fail at once: the kinds that report failures post their event.
    void fetchUserDetails() override {}
    void fetchFriends() override;
    void fetchScores() override;
    void postScore(std::int64_t) override {}

    bool isPictureStored(const std::string&, int) const override { return false; }
    std::string loadPicture(const std::string&, int) const override { return "fb-default.png"; }
    void downloadPicture(const std::string&, int) override {}
    void downloadCellPicture(const std::string&, int) override {}

    bool canPresentShareDialog(const ShareParams&) const override { return false; }
    void presentShareDialog(const ShareParams&, std::function<void(int, int)> done) override;
    void presentFeedDialog(const std::string&, const std::string&, const std::string&,
                           std::function<void(int, const std::string&)> done) override;
    void presentRequestDialog(
        const RequestParams&,
        std::function<void(int, const std::string&, const std::vector<std::string>&)> done)
        override;
};

}  // namespace quorvex::desktop
