// The social-network kit seam: login, cached profiles, fetches, pictures and dialogs.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// One user as the kit caches it.
struct FacebookProfile {
    std::string id;
    std::string name;        // "name"
    std::string firstName;   // "first_name"
    std::int64_t score = 0;  // "score"
};

// What adding a friend's code came to.
enum class FriendAdded { Added, AlreadyFriends, UnknownCode, OwnCode, Unreachable };

// The kit reports results as engine custom events with these names (kiln InputRouter). Picture
// events carry a pointer to the user identifier (const std::string*) as their data.
namespace facebook_events {
inline constexpr const char* kLoginStatusChanged = "FacebookLoginStatusChangedNotification";
inline constexpr const char* kUserDetailFetched = "FacebookUserDetailDidFetchNotification";
inline constexpr const char* kFriendsFetched = "FacebookFriendsDidFetchNotification";
inline constexpr const char* kScoresFetched = "FacebookScoresDidFetchNotification";
inline constexpr const char* kPhotoLoaded = "PhotoLoaderLoadedNotification";
inline constexpr const char* kPhotoCellLoaded = "PhotoLoaderCellLoadedNotification";
}  // namespace facebook_events

// The stored picture of a user, relative to the writable folder: "facebook-images/<id>.png". User
// identifiers come from the network, so only letters, digits, '_' and '-' pass as they are; every
// other byte becomes "%XX" (no separator, dot or control character reaches the file system), an
// empty identifier becomes "%", and a long one is cut and ends in '~' and a hash of the whole.
std::string pictureFileName(std::string_view userId);

class FacebookKit {
  public:
    virtual ~FacebookKit() = default;

    // The kit the game talks to; the host installs one at start-up.
    static FacebookKit* get();
    static void install(FacebookKit* kit);

    // --- session ----------------------------------------------------------------------------
    virtual void start() = 0;         // reopens a stored login without a login screen
    virtual void startService() = 0;  // the kit's service object, after the settings are loaded
    virtual void open(bool allowLoginUi, const std::vector<std::string>& permissions, int audience,
                      int loginBehaviour) = 0;
    virtual bool isOpen() const = 0;
    virtual bool hasPermission(const std::string& permission) const = 0;
    virtual void close() = 0;
    virtual std::string appId() const = 0;

    // --- cache ------------------------------------------------------------------------------
    virtual std::optional<FacebookProfile> currentUser() const = 0;
    virtual std::vector<FacebookProfile> friends() const = 0;      // without the player, best first
    virtual std::vector<FacebookProfile> allProfiles() const = 0;  // the player too, best first

    // --- fetches (a second fetch of a kind while one is pending is ignored) -------------------
    virtual void fetchUserDetails() = 0;
    virtual void fetchFriends() = 0;
    virtual void fetchScores() = 0;
    virtual void postScore(std::int64_t score) = 0;

    // --- profile pictures, stored as "facebook-images/<id>.png" in the writable folder --------
    virtual bool isPictureStored(const std::string& userId, int size) const = 0;
    virtual std::string loadPicture(const std::string& userId,
                                    int size) const = 0;  // path, or "fb-default.png"
    virtual void downloadPicture(const std::string& userId, int size) = 0;
    virtual void downloadCellPicture(const std::string& userId, int size) = 0;

    // --- friend codes -------------------------------------------------------------------------
    // The player's own code, to give to friends; empty until the player is known to the network,
    // or where the network has no codes.
    virtual std::string friendCode() const = 0;
    // Befriends the player of a code; done runs on the engine's thread, and an added friend is
    // fetched again (the friends' event follows).
    virtual void addFriend(const std::string& code, std::function<void(FriendAdded)> done) = 0;

    // --- dialogs ----------------------------------------------------------------------------
    struct ShareParams {
        std::string link, description;
    };
    virtual bool canPresentShareDialog(const ShareParams& params) const = 0;
    virtual void presentShareDialog(const ShareParams& params,
                                    std::function<void(int result, int errorCode)> done) = 0;
    virtual void presentFeedDialog(
        const std::string& link, const std::string& description, const std::string& caption,
        std::function<void(int errorCode, const std::string& postId)> done) = 0;
    struct RequestParams {
        std::string title, message, filters, appId, recipient, actionType;
    };
    virtual void presentRequestDialog(
        const RequestParams& params, std::function<void(int errorCode, const std::string& requestId,
                                                        const std::vector<std::string>& recipients)>
                                         done) = 0;
};

}  // namespace quorvex
