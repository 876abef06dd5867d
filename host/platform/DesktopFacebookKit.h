// The desktop's social-network kit. Without a network it has no account: its session never opens,
// and a login says so in a toast.
// With a local network (quorvex --social FILE) every operation really happens: answers arrive
// after the network's delay, between frames on the engine's thread, as the kit's named events.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// host
#include "host/platform/HostSocialKit.h"
#include "host/platform/SocialNetwork.h"
#include "host/platform/SocialNetworkRecord.h"

namespace quorvex::desktop {

class DesktopFacebookKit : public HostSocialKit {
  public:
    DesktopFacebookKit() = default;  // no account
    explicit DesktopFacebookKit(SocialNetwork network) : network_(std::move(network)) {}

    // The time in seconds that answer delays count in; the host's clock (frames in headless runs).
    void setClock(std::function<double()> now) { clock_ = std::move(now); }
    // Delivers the answers that are due; the host calls it between frames. Answers that become
    // due while it runs wait for the next call. True when any was delivered.
    bool deliverAnswers() override;

    // Read by the state dump: what the network holds and what it was asked to show.
    bool hasNetwork() const { return network_.has_value(); }
    const std::vector<std::string>& grantedPermissions() const override { return granted_; }
    const SocialNetworkRecord* record() const override { return record_ ? &*record_ : nullptr; }

    void start() override;
    void startService() override {}
    void open(bool allowLoginUi, const std::vector<std::string>& permissions, int audience,
              int loginBehaviour) override;
    bool isOpen() const override { return open_; }
    bool hasPermission(const std::string& permission) const override;
    void close() override;
    std::string appId() const override;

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

    // A local network has no friend codes: its friends are the file's.
    std::string friendCode() const override { return {}; }
    void addFriend(const std::string& code, std::function<void(FriendAdded)> done) override;

    bool canPresentShareDialog(const ShareParams& params) const override;
    void presentShareDialog(const ShareParams& params, std::function<void(int, int)> done) override;
    void presentFeedDialog(const std::string& link, const std::string& description,
                           const std::string& caption,
                           std::function<void(int, const std::string&)> done) override;
    void presentRequestDialog(
        const RequestParams& params,
        std::function<void(int, const std::string&, const std::vector<std::string>&)> done)
        override;

    // Dialog error codes: the network refused, the network is down, no login is open.
    static constexpr int kFailed = 1, kOffline = 2, kNotLoggedIn = 3;

  private:
    using Result = SocialAnswer::Result;
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };

    // Runs answer with the network's result for kind once its delay has passed.
    void later(std::string_view kind, std::function<void(Result)> answer);
    void postLater(const char* event);  // a kit event at the next delivery
    // A fetch of a kind, ignored while one of that kind is pending; answer runs on its result.
    void fetch(const char* kind, std::function<void(Result)> answer);
    void openSession();
    void fetchOnLogin();
    void downloadPictureFor(const std::string& userId, const char* event);
    void remember(SocialDialogRecord dialog);
    SocialNetworkRecord& memory();      // loaded from the data folder on first use
    std::int64_t networkScore() const;  // the player's: the file's or the highest posted
    FacebookProfile profileOf(const SocialUser& user) const;
    static int errorCode(Result result);

    std::optional<SocialNetwork> network_;
    std::optional<SocialNetworkRecord> record_;  // loaded by start()
    std::function<double()> clock_ = [] { return 0.0; };
    bool open_ = false;
    std::vector<std::string> granted_;
    std::optional<FacebookProfile> player_;
    std::vector<FacebookProfile> friends_;  // cached, in the file's order
    std::set<std::string, std::less<>> pendingFetches_, loadingPictures_;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace quorvex::desktop
