// The game's player on the online service: the device's key, sign-in and its token, and requests
// made for the player with JSON bodies (docs/online-api.md).
#pragma once

// standard library
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// libraries
#include <jansson.h>

// game
#include "services/FacebookKit.h"

// host
#include "host/online/ServiceConnection.h"

namespace quorvex::desktop {

struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonValue = std::unique_ptr<json_t, JsonRelease>;

struct ServicePlayer {
    std::string id, name, friendCode;
    bool portrait = false;
};

// The player of a JSON player object, or nothing when it lacks an id.
std::optional<ServicePlayer> playerOf(json_t* object);

class ServiceClient {
  public:
    // The device key is made once and kept in keyFile (readable by its owner only).
    ServiceClient(ServiceConnection& connection, std::filesystem::path keyFile);

    // Signs in (or, while signed in, answers at once); calls made meanwhile wait for it. done
    // runs with true when signed in.
    void signIn(std::function<void(bool)> done);
    void signOut() { token_.clear(), player_.reset(); }
    bool signedIn() const { return !token_.empty(); }
    const std::optional<ServicePlayer>& player() const { return player_; }
    const std::vector<std::string>& permissions() const { return permissions_; }

    // A request for the signed-in player: target may hold "{me}" for the player's id. done gets
    // the answer's JSON body on a 2xx status, else null; without a sign-in it gets null at once.
    using Done = std::function<void(JsonValue)>;
    void call(const std::string& method, const std::string& target, json_t* body, Done done);
    // The same with the whole answer (nothing: unreachable or not signed in), for callers that
    // tell the service's errors apart.
    void send(const std::string& method, const std::string& target, json_t* body,
              ServiceAnswer done);
    // Befriends the player of a friend code (any case). done gets the outcome, the friend when
    // befriended, and the service's answer (nothing: unreachable) for callers that say why.
    struct Befriended {
        FriendAdded outcome = FriendAdded::Unreachable;
        std::optional<ServicePlayer> other;
        std::optional<ServiceResponse> answer;
    };
    void befriend(const std::string& code, std::function<void(Befriended)> done);
    // The raw bytes of a 2xx answer (portraits), or nothing.
    void fetchBytes(const std::string& target,
                    std::function<void(std::optional<std::string>)> done);

    // Wraps a text for a URL path or query.
    static std::string escaped(const std::string& text);

  private:
    ServiceRequest request(const std::string& method, const std::string& target) const;
    std::optional<std::string> deviceKey();
    void signedInWith(std::optional<ServiceResponse> response);

    ServiceConnection& connection_;
    std::filesystem::path keyFile_;
    std::string token_;
    std::optional<ServicePlayer> player_;
    std::vector<std::string> permissions_;
    bool signingIn_ = false;
    std::vector<std::function<void(bool)>> waiting_;
};

}  // namespace quorvex::desktop
