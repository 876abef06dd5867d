// Sign-in, the token on every request and the JSON of the answers.
#include "host/ServiceClient.h"

// standard library
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

namespace quorvex::desktop {

namespace {
// Signs the device in with a stored key and sends requests in the player's name. signIn posts the
// key, and signedInWith keeps the token, player and permissions from the answer; from then on
// request adds the token to each header. While a sign-in is under way, further signIn callbacks
// and sends queue in waiting_ and run in order once it is settled, whether it worked or not.
// token_ is set only together with player_, so a signed-in client has a player id to put in a
// target.
constexpr std::size_t kKeyLength = 32;  // hex digits: 128 bits

// Exactly 32 lowercase hex digits; an empty, cut or uppercase text is refused, and deviceKey then
// makes a new key.
bool isKey(const std::string& text) {
    return text.size() == kKeyLength &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string newKey() {
    std::random_device random;
    std::string key;
    while (key.size() < kKeyLength) {
        // Eight digits and the terminator. The zero padding matters: a draw of 0x2f becomes
        // "0000002f", so four draws always give 32 digits.
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", random());
        key += digits;
    }
    return key.substr(0, kKeyLength);
}

// Null when the text is not valid JSON. Callers can pass that on, since jansson's getters answer
// null, zero or an empty size for a null value.
JsonValue parsed(const std::string& text) {
    return JsonValue(json_loadb(text.data(), text.size(), 0, nullptr));
}

bool succeeded(const std::optional<ServiceResponse>& response) {
    return response && response->status >= 200 && response->status < 300;
}
}  // namespace

// Only the id is required; a missing name or friend code becomes an empty string and a missing
// portrait flag counts as false. Object may be null, which gives nothing.
std::optional<ServicePlayer> playerOf(json_t* object) {
    const char* id = json_string_value(json_object_get(object, "id"));
    if (!id) return std::nullopt;
    const char* name = json_string_value(json_object_get(object, "name"));
    const char* code = json_string_value(json_object_get(object, "friend_code"));
    return ServicePlayer{id, name ? name : "", code ? code : "",
                         json_is_true(json_object_get(object, "portrait"))};
}

ServiceClient::ServiceClient(ServiceConnection& connection, std::filesystem::path keyFile)
    : connection_(connection), keyFile_(std::move(keyFile)) {}

// A key that cannot be read back is made anew: the device then signs in as a new player.
std::string ServiceClient::deviceKey() {
    std::string key;
    // Reading a word drops the newline written after the key. A missing file leaves key empty,
    // which isKey refuses.
    std::ifstream(keyFile_) >> key;
    if (isKey(key)) return key;
    key = newKey();
    std::error_code ec;
    std::filesystem::create_directories(keyFile_.parent_path(), ec);
    // Readable by its owner alone before the key goes in, as a login's secret should be.
    std::ofstream(keyFile_, std::ios::trunc).close();
    // Opening the file again with trunc empties it but keeps its permissions, so this has to come
    // between the two opens.
    std::filesystem::permissions(
        keyFile_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    std::ofstream(keyFile_, std::ios::trunc) << key << "\n";
    // Errors of the steps above are not reported: the key still serves this run, but if it was not
    // stored, the next run makes another.
    return key;
}

ServiceRequest ServiceClient::request(const std::string& method, const std::string& target) const {
    ServiceRequest r;
    r.method = method;
    r.target = target;
    r.headers["content-type"] = "application/json";
    // Left out before sign-in, so the sign-in request itself goes out without it.
    if (!token_.empty()) r.headers["authorization"] = "Bearer " + token_;
    return r;
}

void ServiceClient::signIn(std::function<void(bool)> done) {
    // Runs done inside this call, so a caller must be ready for its callback before signIn
    // returns.
    if (signedIn()) {
        if (done) done(true);
        return;
    }
    if (done) waiting_.push_back(std::move(done));
    // One request serves all who ask meanwhile; their callbacks are already queued.
    if (signingIn_) return;
    signingIn_ = true;
    ServiceRequest r = request("POST", "/v1/sign-in");
    JsonValue body(json_pack("{s:s}", "device_key", deviceKey().c_str()));
    char* text = json_dumps(body.get(), JSON_COMPACT);
    // json_dumps gives null on failure, and a string the caller must free otherwise.
    r.body = text ? text : "{}";
    std::free(text);
    connection_.send(std::move(r), [this](std::optional<ServiceResponse> response) {
        signedInWith(std::move(response));
    });
}

void ServiceClient::signedInWith(std::optional<ServiceResponse> response) {
    // Cleared before the callbacks run, or a queued send would see a sign-in under way and queue
    // itself again.
    signingIn_ = false;
    if (succeeded(response)) {
        JsonValue root = parsed(response->body);
        const char* token = json_string_value(json_object_get(root.get(), "token"));
        player_ = playerOf(json_object_get(root.get(), "player"));
        // Both are needed. An answer with only one of them leaves token_ empty, and the callbacks
        // get false.
        if (token && player_) {
            token_ = token;
            permissions_.clear();
            json_t* granted = json_object_get(root.get(), "permissions");
            for (std::size_t i = 0; i < json_array_size(granted); ++i)
                if (const char* p = json_string_value(json_array_get(granted, i)))
                    permissions_.emplace_back(p);
        }
    }
    // Swapped out first, because a callback may call signIn or send and so add to waiting_ during
    // the loop.
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(waiting_);
    for (auto& done : waiting) done(signedIn());
}

void ServiceClient::call(const std::string& method, const std::string& target, json_t* body,
                         Done done) {
    send(method, target, body, [done = std::move(done)](std::optional<ServiceResponse> answer) {
        // A 2xx answer whose body is empty or not JSON also arrives as null, so null alone does
        // not prove that the service refused.
        done(succeeded(answer) ? parsed(answer->body) : nullptr);
    });
}

void ServiceClient::send(const std::string& method, const std::string& target, json_t* body,
                         ServiceAnswer done) {
    // Takes over the caller's reference to body, so it is released on each way out, also when
    // nothing is sent.
    JsonValue owned(body);
    if (signingIn_) {
        // The queued call needs a reference of its own, as owned lets go on return. The shared_ptr
        // makes the lambda copyable, which std::function demands; the rerun takes one more
        // reference for send to consume.
        std::shared_ptr<json_t> kept(json_incref(body), json_decref);
        waiting_.push_back([this, method, target, kept, done](bool) mutable {
            send(method, target, json_incref(kept.get()), std::move(done));
        });
        return;
    }
    if (!signedIn()) {
        done(std::nullopt);
        return;
    }
    std::string path = target;
    // Replaces the first "{me}" only. For player "p7", "/v1/players/{me}/posts" becomes
    // "/v1/players/p7/posts".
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

void ServiceClient::fetchBytes(const std::string& target,
                               std::function<void(std::optional<std::string>)> done) {
    if (!signedIn()) {
        done(std::nullopt);
        return;
    }
    // The target goes out as given, without "{me}", and the body is handed over unparsed.
    connection_.send(request("GET", target),
                     [done = std::move(done)](std::optional<ServiceResponse> answer) {
                         done(succeeded(answer) ? std::optional(answer->body) : std::nullopt);
                     });
}

std::string ServiceClient::escaped(const std::string& text) {
    std::string out;
    // Unsigned, since isalnum is undefined for negative values and a signed byte would print more
    // than two digits. "a b" becomes "a%20b", and a two-byte UTF-8 letter becomes two escapes.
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
