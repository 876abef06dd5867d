// The social kit of quorvex --online: the player's login, friends, scores, pictures and posts are
// the online service's. Every answer arrives between frames as the kit's named events; a service
// that cannot be reached is a failed login, a failed dialog or an unchanged cache.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// host
#include "host/online/ServiceClient.h"
#include "host/platform/HostSocialKit.h"

namespace quorvex::desktop {

class ServiceFacebookKit : public HostSocialKit {
  public:
    // loginFile: present while a login is open, so that the next launch reopens it.
    ServiceFacebookKit(ServiceClient& client, ServiceConnection& connection,
                       std::filesystem::path loginFile)
        : client_(client), connection_(connection), loginFile_(std::move(loginFile)) {}

    bool deliverAnswers() override;
    const std::vector<std::string>& grantedPermissions() const override { return granted_; }

    void start() override;
    void startService() override {}
    void open(bool allowLoginUi, const std::vector<std::string>& permissions, int audience,
              int loginBehaviour) override;
    bool isOpen() const override { return open_; }
    bool hasPermission(const std::string& permission) const override;
    void close() override;
    std::string appId() const override { return "quorvex-online"; }

    std::optional<FacebookProfile> currentUser() const override { return player_; }
    std::vector<FacebookProfile> friends() const override;
    std::vector<FacebookProfile> allProfiles() const override;

    void fetchUserDetails() override;
    void fetchFriends() override;
    void fetchScores() override;
    void postScore(std::int64_t score) override;

    bool isPictureStored(const std::string& userId, int size) const override;
    std::string loadPicture(const std::string& userId, int size) const override;
    void downloadPicture(const std::string& userId, int size) override;
    void downloadCellPicture(const std::string& userId, int size) override;

    std::string friendCode() const override;
    void addFriend(const std::string& code, std::function<void(FriendAdded)> done) override;

    bool canPresentShareDialog(const ShareParams&) const override { return open_; }
    void presentShareDialog(const ShareParams& params, std::function<void(int, int)> done) override;
    void presentFeedDialog(const std::string& link, const std::string& description,
                           const std::string& caption,
                           std::function<void(int, const std::string&)> done) override;
    void presentRequestDialog(
        const RequestParams& params,
        std::function<void(int, const std::string&, const std::vector<std::string>&)> done)
        override;

    static constexpr int kFailed = 1;  // the dialogs' error code: refused or unreachable

  private:
    void openSession(bool announce);
    void publish(json_t* post, std::function<void(JsonValue)> done);
    // A fetch of a kind, ignored while one of that kind is pending.
    void fetch(const std::string& kind, const std::string& target,
               std::function<void(JsonValue)> answer);
    void downloadPictureFor(const std::string& userId, const char* event);
    FacebookProfile profileOf(const ServicePlayer& player, std::int64_t score) const;

    ServiceClient& client_;
    ServiceConnection& connection_;
    std::filesystem::path loginFile_;
    bool open_ = false;
    std::vector<std::string> granted_;
    std::optional<FacebookProfile> player_;
    std::vector<FacebookProfile> friends_;  // best first, as the service lists them
    std::set<std::string, std::less<>> pendingFetches_, loadingPictures_;
    std::vector<std::function<void()>> later_;  // run at the next delivery, not inside a call
};

}  // namespace quorvex::desktop
