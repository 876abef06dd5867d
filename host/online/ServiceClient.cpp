// Sign-in, the token on every request and the JSON of the answers.
#include "host/online/ServiceClient.h"

// standard library
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>

// engine
#include "engine/base/Log.h"
#include "engine/io/Files.h"

// host
#include "host/outside/OutsideFiles.h"
#include "host/outside/OutsideText.h"

// the service
#include "server/Secrets.h"
#include "server/Text.h"

namespace quorvex::desktop {

namespace {
// Signs the device in with a stored key and then sends requests that carry the token it was given.
// signIn reads or makes the key and posts it; signedInWith stores the token, player and
// permissions and then runs the callbacks in waiting_. call and befriend go through send, which
// parks requests in that same list while a sign-in is under way. fetchBytes goes straight to the
// connection and does not wait. The sign-in and parked callbacks hold a pointer to the client, so
// it must still exist when they run.
constexpr std::size_t kKeyLength = 32;  // hex digits: 128 bits
// What the service's players may hold (docs/online-api.md); a longer name is cut.
constexpr std::size_t kMaxIdLength = 64, kMaxNameLength = server::kMaxNameChars;
constexpr std::size_t kFriendCodeLength = 8;

// Gives an empty string for null or for a value of another type. As json_object_get returns null
// for a null object, chained lookups need no checks of their own.
std::string textOf(json_t* value) {
    return json_is_string(value) ? std::string(json_string_value(value), json_string_length(value))
                                 : std::string();
}

bool isFriendCode(const std::string& code) {
    return code.size() == kFriendCodeLength &&
           code.find_first_not_of(server::kFriendCodeAlphabet) == std::string::npos;
}

// Lower case only, matching what newKey writes; a key with capital digits would be replaced.
bool isKey(const std::string& text) {
    return text.size() == kKeyLength &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string newKey() {
    std::random_device random;
    std::string key;
    while (key.size() < kKeyLength) {
        char digits[9];
        // The zero padding makes each round add exactly eight digits: 0x1f becomes "0000001f", and
        // four rounds fill the 32. The ninth char is the terminator.
        std::snprintf(digits, sizeof digits, "%08x", random());
        key += digits;
    }
    return key.substr(0, kKeyLength);
}

// Holds null when the text is not JSON. With no flags set, the top level must be an object or an
// array.
JsonValue parsed(const std::string& text) {
    return JsonValue(json_loadb(text.data(), text.size(), 0, nullptr));
}

bool succeeded(const std::optional<ServiceResponse>& response) {
    return response && response->status >= 200 && response->status < 300;
}
}  // namespace

// A bad id rejects the whole player, as does a null object, whose id reads as empty. A bad friend
// code is only blanked, and a missing portrait counts as false.
std::optional<ServicePlayer> playerOf(json_t* object) {
    const std::string id = textOf(json_object_get(object, "id"));
    // The id goes into request paths: letters, digits, - and _ only.
    if (id.empty() || id.size() > kMaxIdLength ||
        id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") !=
            std::string::npos)
        return std::nullopt;
    const std::string code = textOf(json_object_get(object, "friend_code"));
    return ServicePlayer{id, cleanedText(textOf(json_object_get(object, "name")), kMaxNameLength),
                         isFriendCode(code) ? code : "",
                         json_is_true(json_object_get(object, "portrait"))};
}

ServiceClient::ServiceClient(ServiceConnection& connection, std::filesystem::path keyFile)
    : connection_(connection), keyFile_(std::move(keyFile)) {}

// A key that cannot be read back is made anew: the device then signs in as a new player. A new
// key that cannot be kept is not used: signing in with it would make a new player at every
// launch. That is said once.
std::optional<std::string> ServiceClient::deviceKey() {
    std::string problem;
    std::string key = kiln::readRegularText(keyFile_, kDeviceKeyLimit, problem).value_or("");
    // Takes off the newline written below; isKey would otherwise refuse the file's own contents.
    if (!key.empty() && key.back() == '\n') key.pop_back();
    if (isKey(key)) return key;
    key = newKey();
    std::error_code ec;
    // The error is not looked at here: if the directory is missing, replaceFile fails and reports
    // the problem.
    std::filesystem::create_directories(keyFile_.parent_path(), ec);
    const std::string line = key + "\n";
    // Readable by its owner alone, as a login's secret should be.
    if (kiln::replaceFile(keyFile_,
                          {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()},
                          problem, 0600))
        return key;
    // Static, so the message appears once per process, however many clients or attempts there are.
    static bool said = false;
    if (!std::exchange(said, true))
        kiln::logMessage("the player's online identity cannot be kept (cannot write " +
                         keyFile_.string() + ": " + problem +
                         "): the game plays without signing in");
    return std::nullopt;
}

ServiceRequest ServiceClient::request(const std::string& method, const std::string& target) const {
    ServiceRequest r;
    r.method = method;
    r.target = target;
    r.headers["content-type"] = "application/json";
    if (!token_.empty()) r.headers["authorization"] = "Bearer " + token_;
    return r;
}

void ServiceClient::signIn(std::function<void(bool)> done) {
    if (signedIn()) {
        if (done) done(true);
        return;
    }
    // Queued before the key is read, so that the failure path below answers this callback too.
    // Calls made during a sign-in stop after this step and share its result.
    if (done) waiting_.push_back(std::move(done));
    if (signingIn_) return;
    const std::optional<std::string> key = deviceKey();
    if (!key) {
        // Runs the callbacks at once, before signIn returns.
        signedInWith(std::nullopt);
        return;
    }
    signingIn_ = true;
    ServiceRequest r = request("POST", "/v1/sign-in");
    JsonValue body(json_pack("{s:s}", "device_key", key->c_str()));
    char* text = json_dumps(body.get(), JSON_COMPACT);
    r.body = text ? text : "{}";
    // json_dumps allocates with malloc by default, so the text is released with free.
    std::free(text);
    connection_.send(std::move(r), [this](std::optional<ServiceResponse> response) {
        signedInWith(std::move(response));
    });
}

void ServiceClient::signedInWith(std::optional<ServiceResponse> response) {
    // Cleared before the callbacks run: a parked send would otherwise find a sign-in still under
    // way and park itself again.
    signingIn_ = false;
    if (succeeded(response)) {
        JsonValue root = parsed(response->body);
        const char* token = json_string_value(json_object_get(root.get(), "token"));
        player_ = playerOf(json_object_get(root.get(), "player"));
        // Both are needed; an answer with a token but an unusable player does not replace the
        // token. The token points into root, so it is copied while root lives.
        if (token && player_) {
            token_ = token;
            permissions_.clear();
            json_t* granted = json_object_get(root.get(), "permissions");
            // A missing list has size zero and grants nothing; entries that are not strings are
            // skipped.
            for (std::size_t i = 0; i < json_array_size(granted); ++i)
                if (const char* p = json_string_value(json_array_get(granted, i)))
                    permissions_.emplace_back(p);
        }
    }
    std::vector<std::function<void(bool)>> waiting;
    // The callbacks may call signIn or send, which add to waiting_. Swapping it out first keeps
    // this loop's list unchanged.
    waiting.swap(waiting_);
    for (auto& done : waiting) done(signedIn());
}

// done gets null both for a failure and for a successful answer whose body is not JSON, such as an
// empty one. Callers that must tell these apart need send.
void ServiceClient::call(const std::string& method, const std::string& target, json_t* body,
                         Done done) {
    send(method, target, body, [done = std::move(done)](std::optional<ServiceResponse> answer) {
        done(succeeded(answer) ? parsed(answer->body) : nullptr);
    });
}

void ServiceClient::send(const std::string& method, const std::string& target, json_t* body,
                         ServiceAnswer done) {
    // Takes over the caller's reference, so the body is released on every way out, including the
    // early returns.
    JsonValue owned(body);
    if (signingIn_) {
        // A second reference outlives owned, and shared_ptr makes the lambda copyable, as
        // std::function requires.
        std::shared_ptr<json_t> kept(json_incref(body), json_decref);
        waiting_.push_back([this, method, target, kept, done](bool) mutable {
            // send uses up one reference, so it gets a new one while kept holds its own. The
            // sign-in result is ignored because send checks it again.
            send(method, target, json_incref(kept.get()), std::move(done));
        });
        return;
    }
    if (!signedIn()) {
        done(std::nullopt);
        return;
    }
    // Filled in only now because a parked request was made before the player was known. With the
    // id "ab12", "/v1/players/{me}/friends" becomes "/v1/players/ab12/friends"; only the first
    // placeholder is replaced.
    std::string path = target;
    if (const auto at = path.find("{me}"); at != std::string::npos)
        path.replace(at, 4, player_->id);
    ServiceRequest r = request(method, path);
    if (body) {
        char* text = json_dumps(body, JSON_COMPACT);
        r.body = text ? text : "{}";
        std::free(text);
    }
    connection_.send(std::move(r), std::move(done));
}

namespace {
// {"error":{"code":"own_code"}} gives "own_code"; a body of another shape gives an empty string.
std::string errorCodeOf(const ServiceResponse& answer) {
    JsonValue root = parsed(answer.body);
    return textOf(json_object_get(json_object_get(root.get(), "error"), "code"));
}
}  // namespace

void ServiceClient::befriend(const std::string& code, std::function<void(Befriended)> done) {
    send("POST", "/v1/players/{me}/friends", json_pack("{s:s}", "code", code.c_str()),
         [done = std::move(done)](std::optional<ServiceResponse> answer) {
             Befriended result;
             if (succeeded(answer)) {
                 JsonValue root = parsed(answer->body);
                 result.other =
                     playerOf(json_object_get(json_object_get(root.get(), "friend"), "player"));
                 // Status 201 means a new friendship; any other success means it was there
                 // already.
                 result.outcome =
                     answer->status == 201 ? FriendAdded::Added : FriendAdded::AlreadyFriends;
             } else if (answer) {
                 const std::string error = errorCodeOf(*answer);
                 // Other codes, and no answer at all, leave the outcome at its default.
                 if (error == "unknown_code") result.outcome = FriendAdded::UnknownCode;
                 if (error == "own_code") result.outcome = FriendAdded::OwnCode;
             }
             // Moved last, since the status and body are read above.
             result.answer = std::move(answer);
             done(std::move(result));
         });
}

// Unlike send, this fails at once when not signed in, even during a sign-in, and leaves "{me}" in
// the target as it is.
void ServiceClient::fetchBytes(const std::string& target,
                               std::function<void(std::optional<std::string>)> done) {
    if (!signedIn()) {
        done(std::nullopt);
        return;
    }
    connection_.send(request("GET", target),
                     [done = std::move(done)](std::optional<ServiceResponse> answer) {
                         done(succeeded(answer) ? std::optional(answer->body) : std::nullopt);
                     });
}

std::string ServiceClient::escaped(const std::string& text) {
    std::string out;
    // Unsigned, because isalnum must not be given a negative value and bytes from 0x80 up must
    // print as two digits. "a b" becomes "a%20b", and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace quorvex::desktop
