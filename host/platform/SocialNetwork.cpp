// Parses and checks a social-network file with jansson; every fault names its field.
#include "host/platform/SocialNetwork.h"

// standard library
#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <utility>

// libraries
#include <jansson.h>

// engine
#include "engine/io/Files.h"

// host
#include "host/outside/OutsideFiles.h"

namespace quorvex::desktop {

namespace {

// Turns the JSON text of a network file into a filled SocialNetwork, or into one message for the
// first fault found. loadSocialNetwork reads the bytes, has jansson parse them, and hands the tree
// to a Reader, whose network method walks down through user, login and answers. Those steps return
// false once a fault is noted, so the walk unwinds at once and a half-filled network is dropped.
// Members the file leaves out keep the defaults that SocialNetwork and SocialAnswer are built
// with. The small lookups at the end work on the finished network.
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr double kLongestDelay = 3600;

// Reads the members of one file, stopping at the first fault.
class Reader {
  public:
    // The path serves two ends: it opens each fault message, and its folder is where relative
    // picture paths start.
    explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Keeps the first fault only, so a later call cannot hide the cause. It returns false so that
    // a check can note the fault and leave in one statement. The message reads like "net.json:
    // friends[1].score: wants an integer".
    bool fail(const std::string& field, const std::string& what) {
        if (error_.empty()) error_ = file_.string() + ": " + field + ": " + what;
        return false;
    }

    // A member that must be there, of the kind the test names.
    json_t* member(json_t* object, const std::string& field, const char* key, bool required) {
        // The value is borrowed from the tree: nothing here releases it, and it lives only until
        // the root is released.
        json_t* value = json_object_get(object, key);
        if (!value && required) fail(field + key, "is missing");
        return value;
    }

    // Returns true for an optional member that is absent and leaves out untouched; callers that
    // must tell absent from empty look the key up again.
    bool text(json_t* object, const std::string& field, const char* key, std::string& out,
              bool required = true) {
        json_t* value = member(object, field, key, required);
        if (!value) return !required;
        if (!json_is_string(value)) return fail(field + key, "wants a text");
        // The length is passed along because the parser lets NUL bytes through; copying up to the
        // first NUL would cut the text short.
        out.assign(json_string_value(value), json_string_length(value));
        return true;
    }

    // A member naming one of the choices; a missing one leaves out as it was.
    template <class Choice>
    bool oneOf(json_t* object, const std::string& field, const char* key,
               std::initializer_list<std::pair<std::string_view, Choice>> choices, Choice& out) {
        std::string name;
        if (!text(object, field, key, name, false)) return false;
        // An absent member passed the check above with an empty name. Looking the key up again
        // tells it from a present but empty text, which goes on to the choices and is refused
        // unless one of them is empty.
        if (!json_object_get(object, key)) return true;
        std::string wanted;
        for (const auto& [choiceName, choice] : choices) {
            if (name == choiceName) {
                out = choice;
                return true;
            }
            // Gathers the choices passed over, so that after a full miss the message lists them
            // all: "ok", "fail", "offline".
            wanted += (wanted.empty() ? "\"" : ", \"") + std::string(choiceName) + "\"";
        }
        return fail(field + key, "wants one of " + wanted);
    }

    // Reads the player and the friends alike; field is "player" or "friends[2]", and becomes the
    // start of each member's name in a fault.
    bool user(json_t* value, const std::string& field, SocialUser& out) {
        if (!json_is_object(value)) return fail(field, "wants an object");
        const std::string prefix = field + ".";
        if (!text(value, prefix, "id", out.id) || !text(value, prefix, "name", out.name))
            return false;
        if (out.id.empty()) return fail(prefix + "id", "is empty");
        if (!text(value, prefix, "first_name", out.firstName, false)) return false;
        // Only a missing first name takes the full name; one given as an empty text stays empty.
        if (!json_object_get(value, "first_name")) out.firstName = out.name;
        json_t* score = member(value, prefix, "score", true);
        if (!score) return false;
        // jansson keeps integers and reals apart, so 12 passes and 12.0 is refused.
        if (!json_is_integer(score)) return fail(prefix + "score", "wants an integer");
        out.score = json_integer_value(score);
        std::string picture;
        if (!text(value, prefix, "picture", picture, false)) return false;
        // An absent picture and an empty one both leave the path empty, which means no picture.
        if (!picture.empty()) return readablePng(picture, prefix + "picture", out.picture);
        return true;
    }

    // A picture path, relative to the file, that names a PNG file.
    bool readablePng(const std::string& path, const std::string& field,
                     std::filesystem::path& out) {
        // The parser allows NUL in texts, but the system ends a path at the first one, so the file
        // opened would not be the one named.
        if (path.find('\0') != std::string::npos) return fail(field, "holds a NUL byte");
        // An absolute path replaces the folder here instead of being joined to it.
        out = file_.parent_path() / path;
        std::string problem;
        std::optional<std::vector<std::uint8_t>> bytes =
            kiln::readRegularFile(out, kPictureLimit, problem);
        if (!bytes) return fail(field, "cannot read " + out.string() + ": " + problem);
        // The length is tested first because the comparison reads eight bytes from the file's
        // content whatever its size. Only the signature is looked at; the image itself is not
        // decoded.
        if (bytes->size() < kPngSignature.size() ||
            !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes->begin()))
            return fail(field, out.string() + " is not a PNG file");
        return true;
    }

    // Changes only the members present in value, so out must come in holding the answer to fall
    // back on.
    bool answer(json_t* value, const std::string& field, SocialAnswer& out) {
        if (!json_is_object(value)) return fail(field, "wants an object");
        const std::string prefix = field + ".";
        using Result = SocialAnswer::Result;
        if (!oneOf(value, prefix, "result",
                   {{"ok", Result::Ok}, {"fail", Result::Fail}, {"offline", Result::Offline}},
                   out.result))
            return false;
        if (json_t* delay = json_object_get(value, "delay")) {
            if (!json_is_number(delay)) return fail(prefix + "delay", "wants a number of seconds");
            out.delay = json_number_value(delay);
            // Put as a negated range so that a NaN, which fails every comparison, would be refused
            // as well. Both ends are allowed: 0 and 3600 pass.
            if (!(out.delay >= 0 && out.delay <= kLongestDelay))
                return fail(prefix + "delay", "wants 0 to 3600 seconds");
        }
        return true;
    }

    bool login(json_t* value, SocialNetwork& out) {
        if (!json_is_object(value)) return fail("login", "wants an object");
        using Login = SocialNetwork::Login;
        if (!oneOf(value, "login.", "result",
                   {{"open", Login::Open}, {"cancel", Login::Cancel}, {"fail", Login::Fail}},
                   out.login))
            return false;
        if (json_t* permissions = json_object_get(value, "permissions")) {
            if (!json_is_array(permissions)) return fail("login.permissions", "wants a list");
            // A list in the file replaces the built-in permissions rather than adding to them, so
            // an empty list grants none.
            out.permissions.clear();
            for (std::size_t i = 0; i < json_array_size(permissions); ++i) {
                json_t* p = json_array_get(permissions, i);
                if (!json_is_string(p))
                    return fail("login.permissions[" + std::to_string(i) + "]", "wants a text");
                out.permissions.emplace_back(json_string_value(p), json_string_length(p));
            }
        }
        if (json_t* stored = json_object_get(value, "stored")) {
            if (!json_is_boolean(stored)) return fail("login.stored", "wants true or false");
            out.storedLogin = json_is_true(stored);
        }
        return true;
    }

    bool answers(json_t* value, SocialNetwork& out) {
        if (!json_is_object(value)) return fail("answers", "wants an object");
        // Read before the loop, wherever it stands in the object, because the other kinds start
        // from it.
        if (json_t* d = json_object_get(value, "default"))
            if (!answer(d, "answers.default", out.defaultAnswer)) return false;
        const char* key = nullptr;
        json_t* member = nullptr;
        json_object_foreach(value, key, member) {
            const std::string_view kind = key;
            if (kind == "default") continue;
            const auto& kinds = SocialNetwork::answerKinds();
            // An unknown kind is a fault rather than being skipped, so a misspelt "shares" is
            // reported instead of quietly getting the default answer.
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                return fail("answers." + std::string(kind), "is not a kind of request");
            // Starts from the default answer. With a default delay of 1.5, a "share" holding only
            // "result": "fail" fails after 1.5 seconds.
            SocialAnswer a = out.defaultAnswer;
            if (!answer(member, "answers." + std::string(kind), a)) return false;
            out.answers.emplace(std::string(kind), a);
        }
        return true;
    }

    bool network(json_t* root, SocialNetwork& out) {
        if (!json_is_object(root)) return fail("(top)", "wants an object");
        json_t* player = member(root, "", "player", true);
        if (!player || !user(player, "player", out.player)) return false;
        // Holds the player's id from the start, so a friend can repeat neither the player's nor
        // another friend's. Lookups by id rely on this.
        std::set<std::string> ids{out.player.id};
        if (json_t* friends = json_object_get(root, "friends")) {
            if (!json_is_array(friends)) return fail("friends", "wants a list");
            for (std::size_t i = 0; i < json_array_size(friends); ++i) {
                const std::string field = "friends[" + std::to_string(i) + "]";
                SocialUser f;
                if (!user(json_array_get(friends, i), field, f)) return false;
                if (!ids.insert(f.id).second) return fail(field + ".id", "repeats another user's");
                out.friends.push_back(std::move(f));
            }
        }
        // Login and answers may both be left out; the network then opens logins and answers each
        // kind with Ok after 0.2 seconds.
        if (json_t* l = json_object_get(root, "login"); l && !login(l, out)) return false;
        if (json_t* a = json_object_get(root, "answers"); a && !answers(a, out)) return false;
        return true;
    }

  private:
    std::filesystem::path file_;
    std::string error_;
};

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays good. A kind
// must be listed here before a file may name it.
const std::vector<std::string_view>& SocialNetwork::answerKinds() {
    static const std::vector<std::string_view> kinds{"fetch_user", "fetch_friends", "fetch_scores",
                                                     "post_score", "picture",       "share",
                                                     "feed",       "request"};
    return kinds;
}

SocialAnswer SocialNetwork::answerFor(std::string_view kind) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto found = answers.find(kind);
    return found == answers.end() ? defaultAnswer : found->second;
}

// The pointer leads into this network, so it must not outlive it or a change to the friends list.
// Null means that nobody has the id.
const SocialUser* SocialNetwork::user(std::string_view id) const {
    if (player.id == id) return &player;
    for (const SocialUser& f : friends)
        if (f.id == id) return &f;
    return nullptr;
}

std::optional<SocialNetwork> loadSocialNetwork(const std::filesystem::path& file,
                                               std::string& error) {
    // Read as a regular file only: a pipe or a device in its place would hold the launch.
    std::string problem;
    std::optional<std::vector<std::uint8_t>> bytes =
        kiln::readRegularFile(file, kSocialNetworkLimit, problem);
    if (!bytes) {
        error = file.string() + ": " + problem;
        return std::nullopt;
    }
    // Caught before parsing, so that an empty file gets a plain message instead of a syntax error.
    if (bytes->empty()) {
        error = file.string() + ": is empty, not a social network";
        return std::nullopt;
    }
    json_error_t parseError;
    // NUL bytes are let through so that the kit, not the parser, meets hostile identifiers.
    json_t* root = json_loadb(reinterpret_cast<const char*>(bytes->data()), bytes->size(),
                              JSON_ALLOW_NUL | JSON_REJECT_DUPLICATES, &parseError);
    // Duplicate keys within one object end here too, as the parser was told to reject them.
    if (!root) {
        error = file.string() + ": line " + std::to_string(parseError.line) + ", column " +
                std::to_string(parseError.column) + ": " + parseError.text;
        return std::nullopt;
    }
    Reader reader(file);
    SocialNetwork network;
    const bool ok = reader.network(root, network);
    // Released on success and failure alike. The network and the error text hold copies, so
    // neither needs the tree afterwards.
    json_decref(root);
    if (!ok) {
        error = reader.error();
        return std::nullopt;
    }
    return network;
}

}  // namespace quorvex::desktop
