// Routing, checks and answers of the online API (docs/online-api.md). Each request is checked in
// the same order: its size, its route, its token, whose data it touches, then its body.
#include "server/Service.h"

// standard library
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// game model
#include "core/GameRecordFile.h"
#include "core/Modes.h"

// service
#include "server/FairPlay.h"
#include "server/Json.h"
#include "server/Leaderboards.h"
#include "server/Portrait.h"
#include "server/ScoreVerifier.h"
#include "server/Secrets.h"
#include "server/Store.h"
#include "server/Text.h"

namespace quorvex::server {
namespace {

constexpr std::int64_t kMaxScore = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxRecipients = 50;
constexpr int kFriendCodeAttempts = 8;

// A refused request: thrown by the checks, answered by handle().
struct ApiError {
    int status;
    std::string code, message;
};

// Ends the request from any depth: handle() turns the throw into the answer. Because it does not
// return, callers use an optional straight after testing it, with no else branch.
[[noreturn]] void refuse(int status, std::string code, std::string message) {
    throw ApiError{status, std::move(code), std::move(message)};
}

Response jsonResponse(int status, const Json& body) {
    return {status, "application/json", dumpJson(body.get())};
}

std::string idText(std::int64_t id) {
    return std::to_string(id);
}

// Returns a new reference that the caller must give away: json_pack's "o" and
// json_array_append_new both take it over, so no json_decref follows. Texts packed with "s" are
// copied, which is why the temporary from idText may die at the end of the statement.
json_t* playerJson(const PlayerRecord& player) {
    return json_pack("{s:s, s:s, s:s, s:b}", "id", idText(player.id).c_str(), "name",
                     player.name.c_str(), "friend_code", player.friendCode.c_str(), "portrait",
                     player.hasPortrait);
}

json_t* entryJson(const EntryRecord& entry) {
    return json_pack("{s:I, s:o, s:I, s:b}", "rank", static_cast<json_int_t>(entry.rank), "player",
                     playerJson(entry.player), "score", static_cast<json_int_t>(entry.score),
                     "verified", entry.verified);
}

json_t* entriesJson(const std::vector<EntryRecord>& entries) {
    json_t* list = json_array();
    for (const EntryRecord& entry : entries) json_array_append_new(list, entryJson(entry));
    return list;
}

json_t* postJson(const PostRecord& post) {
    json_t* recipients = json_array();
    for (const std::int64_t id : post.recipients)
        json_array_append_new(recipients, json_string(idText(id).c_str()));
    return json_pack("{s:s, s:{s:s, s:s}, s:s, s:s, s:s, s:s, s:s, s:s, s:o, s:I}", "id",
                     idText(post.id).c_str(), "author", "id", idText(post.authorId).c_str(), "name",
                     post.authorName.c_str(), "kind", post.kind.c_str(), "link", post.link.c_str(),
                     "description", post.description.c_str(), "caption", post.caption.c_str(),
                     "message", post.message.c_str(), "action_type", post.actionType.c_str(),
                     "recipients", recipients, "created_at",
                     static_cast<json_int_t>(post.createdAt));
}

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

json_t* dealJson(const DealRecord& deal) {
    // playType indexes kModes here, so it must be a mode's number, not the -1 of the games-played
    // board; postDeal takes it from rulesOf.
    return json_pack("{s:s, s:s, s:I, s:I, s:I}", "game_id", deal.gameId.c_str(), "mode",
                     model::kModes[static_cast<std::size_t>(deal.playType)].name, "seed",
                     static_cast<json_int_t>(deal.seed), "dealt_at_ms",
                     static_cast<json_int_t>(deal.dealtAtMs), "expires_at_ms",
                     static_cast<json_int_t>(deal.expiresAtMs));
}

// The members of a dealt game's replay that the deal fixes, or that only older forms have.
bool sameText(const json_t* value, std::string_view text) {
    // An absent member is a null pointer, for which json_is_string is false, so dealtGame can pass
    // json_object_get's result without testing it first.
    return json_is_string(value) &&
           std::string_view(json_string_value(value), json_string_length(value)) == text;
}

// A decimal id of a path or a body; nothing for anything else.
std::optional<std::int64_t> parseId(std::string_view text) {
    std::int64_t id = 0;
    // With 18 digits at most, the largest value, 999999999999999999, fits 64 bits and from_chars
    // cannot overflow; that is why its result goes unchecked. Signs and spaces are refused,
    // leading zeros are not: "007" is 7.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

// Used for path captures as well as the query, so "+" is a space in both.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // Both characters after "%" must be hex digits, which the end pointer proves: "%41"
        // becomes "A", while "%4g" stops one digit in and "%4" at the end is too short, so both
        // are kept as they are.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr ==
                text.data() + i + 3) {
            decoded += static_cast<char>(value);
            i += 2;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

// Yields at least one part and keeps empty ones: "a//b" gives "a", "" and "b", and an empty text
// gives one empty part. The parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

class Call;
using Handler = Response (Call::*)();

// A route: the method and the path's segments, ":" standing for any one segment.
struct Route {
    std::string_view method;
    std::string_view path;
    Handler handler;
};

// One request on its way through the checks.
class Call {
  public:
    // Request, store and options are kept by reference and must outlive the call. handle() makes
    // one Call per request and runs it once, as run() appends to query_ and body() keeps what it
    // parsed.
    Call(const Request& request, Store& store, const ScoreVerifier* verifier,
         const FairPlayOptions& options)
        : request_(request), store_(store), verifier_(verifier), options_(options) {}

    Response run();

    Response signIn();
    Response getPlayer();
    Response putName();
    Response putPortrait();
    Response getPortrait();
    Response movedScore();
    Response postDeal();
    Response postScore();
    Response getBoard();
    Response getEntry();
    Response getAround();
    Response getFriendEntries();
    Response postFriend();
    Response getFriends();
    Response deleteFriend();
    Response postPost();
    Response getFeed();

  private:
    // The player whose token the request carries.
    std::int64_t caller();
    // The player of the path's capture, who must be the caller.
    std::int64_t ownPlayer(std::size_t capture);
    std::int64_t pathId(std::size_t capture) const;
    const Leaderboard& board(std::size_t capture) const;
    int queryInt(const std::string& name, int fallback, int low, int high) const;
    const Json& body();
    std::string text(const char* member, std::size_t maxChars, bool required);
    std::int64_t nowMs() const;
    // A refused report, counted against the player.
    [[noreturn]] void refuseReport(std::int64_t player, int status, std::string code,
                                   std::string message);
    // The dealt game of a best score's report, checked cheapest first; the record as verified.
    model::GameRecord dealtGame(std::int64_t player, const Leaderboard& leaderboard,
                                std::int64_t score, const std::string& gameId);
    // The game of a report to a service that keeps scores unverified, as stored: "" for none.
    std::string unverifiedGame();

    const Request& request_;
    Store& store_;
    // Null when the service keeps scores unverified. dealtGame dereferences it untested, so
    // postScore calls that only on the branch where it is set.
    const ScoreVerifier* verifier_;
    const FairPlayOptions& options_;
    // What the ":" segments matched, decoded, from left to right: "v1/players/7/friends/9" gives
    // "7" and "9". A handler's capture number is the index here.
    std::vector<std::string> captures_;
    std::vector<std::pair<std::string, std::string>> query_;
    Json body_;
};

// Handlers pick captures by position, so the order of ":" in a path is part of their code: the
// board is capture 1 in "v1/players/:/leaderboards/:/friends" but 0 in
// "v1/leaderboards/:/players/:". A path may stand in several rows with different methods.
constexpr Route kRoutes[] = {
    {"POST", "v1/sign-in", &Call::signIn},
    {"GET", "v1/players/:", &Call::getPlayer},
    {"PUT", "v1/players/:/name", &Call::putName},
    {"PUT", "v1/players/:/portrait", &Call::putPortrait},
    {"GET", "v1/players/:/portrait", &Call::getPortrait},
    {"POST", "v1/players/:/scores/:", &Call::movedScore},
    {"POST", "v2/players/:/deals", &Call::postDeal},
    {"POST", "v2/players/:/scores/:", &Call::postScore},
    {"GET", "v1/players/:/leaderboards/:/friends", &Call::getFriendEntries},
    {"POST", "v1/players/:/friends", &Call::postFriend},
    {"GET", "v1/players/:/friends", &Call::getFriends},
    {"DELETE", "v1/players/:/friends/:", &Call::deleteFriend},
    {"POST", "v1/players/:/posts", &Call::postPost},
    {"GET", "v1/players/:/feed", &Call::getFeed},
    {"GET", "v1/leaderboards/:", &Call::getBoard},
    {"GET", "v1/leaderboards/:/players/:", &Call::getEntry},
    {"GET", "v1/leaderboards/:/players/:/around", &Call::getAround},
};

// The captures of the path when it matches the pattern.
std::optional<std::vector<std::string>> match(std::string_view pattern,
                                              const std::vector<std::string_view>& segments) {
    // Fixed segments are compared as sent; captures are decoded. The counts must be equal, but an
    // empty segment can be a capture: "v1/players/" matches "v1/players/:" with "", which the
    // handler's own check of the id then refuses.
    const std::vector<std::string_view> parts = split(pattern, '/');
    if (parts.size() != segments.size()) return std::nullopt;
    std::vector<std::string> captures;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == ":")
            captures.push_back(percentDecoded(segments[i]));
        else if (parts[i] != segments[i])
            return std::nullopt;
    }
    return captures;
}

// Both sizes are checked before anything is split or parsed; then the target is taken apart and
// the first row with the right path and method handles the request. A path known only with other
// methods is a 405, one that matches no row a 404.
Response Call::run() {
    if (request_.target.size() > kMaxTargetBytes)
        refuse(414, "target_too_long", "the request target is over 2 KiB");
    if (request_.body.size() > kMaxBodyBytes)
        refuse(413, "body_too_large", "the body is over 256 KiB");
    const std::string_view target = request_.target;
    const std::size_t question = target.find('?');
    std::string_view path = target.substr(0, question);
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (question != std::string_view::npos)
        for (const std::string_view pair : split(target.substr(question + 1), '&')) {
            const std::size_t equals = pair.find('=');
            query_.emplace_back(percentDecoded(pair.substr(0, equals)),
                                equals == std::string_view::npos
                                    ? std::string()
                                    : percentDecoded(pair.substr(equals + 1)));
        }
    // Split first, decoded later in match(), so "%2F" inside a segment becomes a slash in the
    // capture and not a boundary between segments.
    const std::vector<std::string_view> segments = split(path, '/');
    bool pathKnown = false;
    for (const Route& route : kRoutes) {
        std::optional<std::vector<std::string>> captures = match(route.path, segments);
        if (!captures) continue;
        pathKnown = true;
        if (route.method != request_.method) continue;
        captures_ = std::move(*captures);
        return (this->*route.handler)();
    }
    if (pathKnown) refuse(405, "method_not_allowed", "the method is not allowed here");
    refuse(404, "not_found", "no such request");
}

std::int64_t Call::caller() {
    const std::string token = request_.bearerToken();
    if (token.empty()) refuse(401, "no_token", "the request needs a token");
    const std::optional<std::int64_t> player = store_.playerForToken(secretHash(token));
    if (!player) refuse(401, "bad_token", "the token is not valid");
    return *player;
}

// Token first, then owner: no valid token is a 401, a valid one for another id a 403.
std::int64_t Call::ownPlayer(std::size_t capture) {
    const std::int64_t player = caller();
    // An id that cannot be parsed is an empty optional, equal to no player, so it ends in this 403
    // too.
    if (parseId(captures_.at(capture)) != player)
        refuse(403, "not_yours", "the token is another player's");
    return player;
}

std::int64_t Call::pathId(std::size_t capture) const {
    const std::optional<std::int64_t> id = parseId(captures_.at(capture));
    if (!id) refuse(404, "not_found", "no such player");
    return *id;
}

const Leaderboard& Call::board(std::size_t capture) const {
    const Leaderboard* board = findLeaderboard(captures_.at(capture));
    if (!board) refuse(404, "unknown_leaderboard", "no such leaderboard");
    return *board;
}

// The first value of a repeated name counts: "limit=5&limit=9" gives 5. A value must be an integer
// to its last character and lie within low and high; "10x" and "" are refused, not replaced by the
// fallback, which is returned unchecked when the name is absent.
int Call::queryInt(const std::string& name, int fallback, int low, int high) const {
    for (const auto& [key, value] : query_) {
        if (key != name) continue;
        int number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || end != value.data() + value.size() || number < low ||
            number > high)
            refuse(400, "bad_field",
                   name + ": wants an integer from " + std::to_string(low) + " to " +
                       std::to_string(high));
        return number;
    }
    return fallback;
}

// Parsed at the first call and kept, so handlers can ask for members one by one, and a request
// whose handler does not ask, such as a portrait upload, is not parsed at all. Pointers that
// json_object_get returns from it are borrowed and live as long as body_.
const Json& Call::body() {
    if (body_) return body_;
    json_error_t error;
    body_.reset(
        json_loadb(request_.body.data(), request_.body.size(), JSON_REJECT_DUPLICATES, &error));
    if (!body_) refuse(400, "bad_json", std::string("the body is not JSON: ") + error.text);
    if (!json_is_object(body_.get())) refuse(400, "bad_json", "the body is not a JSON object");
    return body_;
}

// A text member of the body, cleaned; empty when it is absent and not required.
std::string Call::text(const char* member, std::size_t maxChars, bool required) {
    const json_t* value = json_object_get(body().get(), member);
    if (!value) {
        if (required) refuse(400, "bad_field", std::string(member) + ": missing");
        return {};
    }
    if (!json_is_string(value)) refuse(400, "bad_field", std::string(member) + ": wants a text");
    const std::optional<std::string> cleaned =
        cleanText(std::string_view(json_string_value(value), json_string_length(value)), maxChars);
    if (!cleaned)
        refuse(400, "bad_text",
               std::string(member) + ": not UTF-8, or over " + std::to_string(maxChars) +
                   " characters");
    if (required && cleaned->empty()) refuse(400, "bad_text", std::string(member) + ": empty");
    return *cleaned;
}

// --- players ---------------------------------------------------------------------------------

Response Call::signIn() {
    // The key is read raw rather than through text(), so nothing in it is altered before hashing.
    // A missing or non-text key becomes an empty view and fails the length check below.
    const json_t* key = json_object_get(body().get(), "device_key");
    const std::string_view deviceKey =
        json_is_string(key) ? std::string_view(json_string_value(key), json_string_length(key))
                            : std::string_view();
    // Codes 33 to 126 pass. Space is out, and so are bytes from 128 up: as signed chars they are
    // negative and fail the first comparison, as unsigned ones the second.
    if (deviceKey.size() < 16 || deviceKey.size() > 128 ||
        !std::all_of(deviceKey.begin(), deviceKey.end(), [](char c) { return c > ' ' && c < 127; }))
        refuse(400, "bad_field", "device_key: wants 16 to 128 printable ASCII characters");
    const std::string name = text("name", kMaxNameChars, false);
    // Only a taken friend code leads to another turn, and each turn draws a new code and a new
    // token. When the turns run out, the StoreError below becomes a 503.
    for (int attempt = 0; attempt < kFriendCodeAttempts; ++attempt) {
        const std::string token = newToken();
        const std::string code = newFriendCode();
        // The store gets hashes of the key and the token, not their text. A player who gives no
        // name is called after the code: "K7QM2XRA" makes "Player K7QM".
        const Store::SignIn signIn =
            store_.signIn(secretHash(deviceKey), secretHash(token),
                          name.empty() ? "Player " + code.substr(0, 4) : name, code);
        if (signIn.status == Store::SignInStatus::FriendCodeTaken) continue;
        const bool created = signIn.status == Store::SignInStatus::Created;
        Json answer(json_pack("{s:o, s:s, s:b, s:[s,s,s]}", "player", playerJson(signIn.player),
                              "token", token.c_str(), "created", created, "permissions",
                              "public_profile", "user_friends", "publish_actions"));
        return jsonResponse(created ? 201 : 200, answer);
    }
    throw StoreError("no free friend code found");
}

Response Call::getPlayer() {
    // Called for its check alone: any valid token may read any player.
    caller();
    const std::optional<PlayerRecord> player = store_.player(pathId(0));
    if (!player) refuse(404, "not_found", "no such player");
    return jsonResponse(200, Json(json_pack("{s:o}", "player", playerJson(*player))));
}

Response Call::putName() {
    const std::int64_t player = ownPlayer(0);
    const std::optional<PlayerRecord> renamed =
        store_.rename(player, text("name", kMaxNameChars, true));
    if (!renamed) refuse(404, "not_found", "no such player");
    return jsonResponse(200, Json(json_pack("{s:o}", "player", playerJson(*renamed))));
}

Response Call::putPortrait() {
    const std::int64_t player = ownPlayer(0);
    // The body is the picture itself, not JSON. What is stored is check.png, the re-encoded
    // picture, not the bytes that came.
    const PortraitCheck check = checkPortrait(request_.body);
    // NotPng is the result a check starts with, so a picture whose decoding or re-encoding fails
    // midway also ends here, not just one with a wrong signature.
    if (check.result == PortraitCheck::Result::NotPng)
        refuse(415, "not_png", "the portrait is not a whole PNG picture");
    if (check.result == PortraitCheck::Result::TooLarge)
        refuse(422, "portrait_too_large",
               "the portrait is " + std::to_string(check.width) + " x " +
                   std::to_string(check.height) + " pixels; at most 256 x 256");
    const std::optional<PlayerRecord> updated = store_.setPortrait(player, check.png);
    if (!updated) refuse(404, "not_found", "no such player");
    return jsonResponse(200, Json(json_pack("{s:o}", "player", playerJson(*updated))));
}

Response Call::getPortrait() {
    caller();
    std::optional<std::string> png = store_.portrait(pathId(0));
    if (!png) refuse(404, "not_found", "no portrait");
    return {200, "image/png", std::move(*png)};
}

// --- leaderboards ----------------------------------------------------------------------------

std::int64_t Call::nowMs() const {
    if (options_.nowMs) return options_.nowMs();
    return nowMicros() / 1000;
}

// The count comes first because refuse() does not return. A plain refuse(), as for a malformed
// score, leaves the player's count alone.
void Call::refuseReport(std::int64_t player, int status, std::string code, std::string message) {
    store_.countRefusedReport(player);
    refuse(status, std::move(code), std::move(message));
}

// Score reports moved to /v2 with dealt games: an old client is told so, and nothing is kept.
Response Call::movedScore() {
    // Checked although the answer is a refusal, so a missing or wrong token still gets a 401 or
    // 403; the body is not read.
    ownPlayer(0);
    refuse(410, "reports_moved",
           "score reports are made to /v2/players/ID/scores/BOARD, with a game dealt by "
           "/v2/players/ID/deals");
}

Response Call::postDeal() {
    const std::int64_t player = ownPlayer(0);
    const std::string name = text("mode", kMaxNameChars, true);
    const std::optional<model::Mode> mode = model::modeNamed(name);
    if (!mode)
        refuse(400, "bad_field", "mode: wants \"time_play\", \"one_player\" or \"hard_mode\"");
    const std::int64_t now = nowMs();
    // now is read once, so the expiry is exactly the lifetime after the deal: 30 days are
    // 2592000000 ms, more than a signed 32-bit number holds, hence the 64-bit times.
    const DealRecord deal{newGameId(), player, model::rulesOf(*mode).playType,
                          newSeed(),   now,    now + kDealLifetimeMs,
                          false};
    store_.addDeal(deal, kOpenDealsPerMode, now);
    return jsonResponse(201, Json(json_pack("{s:o}", "deal", dealJson(deal))));
}

// Returns only when every check has passed; a failed one throws through refuseReport and is
// counted. It does not mark the deal as used: postScore passes the id on to store_.report. An
// empty gameId means that the report named no game, or one with a malformed id.
model::GameRecord Call::dealtGame(std::int64_t player, const Leaderboard& leaderboard,
                                  std::int64_t score, const std::string& gameId) {
    // The deal: a read of one row.
    if (gameId.empty())
        refuseReport(player, 422, "deal_unknown",
                     "the report names no dealt game (game_id): games are dealt by "
                     "/v2/players/ID/deals");
    const std::optional<DealRecord> deal = store_.deal(gameId);
    if (!deal) refuseReport(player, 422, "deal_unknown", "no game was dealt with that id");
    if (deal->playerId != player)
        refuseReport(player, 422, "deal_foreign", "that game was dealt to another player");
    if (deal->playType != leaderboard.playType)
        refuseReport(player, 422, "deal_other_mode",
                     "that game was dealt for another mode than the board's");
    const std::int64_t now = nowMs();
    // The expiry instant is already too late: with expiresAtMs at 1000, a report at 999 passes and
    // one at 1000 does not.
    if (now >= deal->expiresAtMs)
        refuseReport(player, 422, "deal_expired", "the game's deal has expired");
    // A quick answer from the row as read. Another report of the same game may get through here
    // before the first is stored, so postScore also tests kept.dealUsed.
    if (deal->used) refuseReport(player, 422, "deal_used", "that game has been reported already");
    // The game is the deal's: members compared, nothing parsed yet.
    const json_t* game = json_object_get(body().get(), "game");
    if (!json_is_object(game))
        refuseReport(player, 422, "game_refused",
                     "the report carries no game (a replay object of version 3)");
    const json_t* version = json_object_get(game, "version");
    // Presence alone counts for draws_before and start: json_object_get returns a value even for a
    // JSON null, so "start": null is refused too.
    if (!json_is_integer(version) || json_integer_value(version) != 3 ||
        json_object_get(game, "draws_before") || json_object_get(game, "start"))
        refuseReport(
            player, 422, "game_not_dealt",
            "the game is not a dealt game's replay: version 3, without draws_before or start");
    const json_t* seed = json_object_get(game, "seed");
    if (!json_is_integer(seed) || json_integer_value(seed) != deal->seed)
        refuseReport(player, 422, "game_not_dealt", "the game's seed is not its deal's");
    // The id stands twice in a report, beside the score and inside the game, and both must name
    // this deal.
    if (!sameText(json_object_get(game, "game_id"), gameId) ||
        !sameText(json_object_get(game, "mode"),
                  model::kModes[static_cast<std::size_t>(deal->playType)].name))
        refuseReport(player, 422, "game_not_dealt", "the game's id or mode is not its deal's");
    // The moves read, and their times against the service's clock.
    std::string error;
    std::optional<model::GameRecord> record = model::readGameRecord(game, error);
    if (!record) refuseReport(player, 422, "game_refused", "the game is not a replay: " + error);
    // Taken from the same now as the expiry test, so the time spent on parsing and replaying does
    // not count as playing time.
    const std::int64_t elapsed = now - deal->dealtAtMs;
    if (!options_.trustGameTimes)
        if (const auto tooFast = tooFastForAHand(*record, elapsed))
            refuseReport(player, 422, "game_too_fast", *tooFast);
    // The replay.
    const Verdict verdict = verifier_->verify(*record, score);
    if (!verdict.verified)
        refuseReport(player, 422, "game_refused", "the game does not verify: " + verdict.reason);
    // Needs the verdict's endMs, which is known only once the replay has succeeded.
    if (!options_.trustGameTimes)
        if (const auto tooSoon = endsTooSoon(verdict.endMs, elapsed))
            refuseReport(player, 422, "game_too_fast", *tooSoon);
    return *std::move(record);
}

// Lenient where dealtGame is strict: a missing or unreadable game gives "" and the score is still
// reported. A readable one is stored as gameRecordJson writes the record, not as it was sent.
std::string Call::unverifiedGame() {
    const json_t* game = json_object_get(body().get(), "game");
    if (!json_is_object(game)) return {};
    std::string ignored;
    const std::optional<model::GameRecord> record = model::readGameRecord(game, ignored);
    return record ? model::gameRecordJson(*record) : std::string();
}

// There are three ways through: the games-played board takes a number without a game, a best board
// with a verifier needs a dealt game, and a best board without one takes the score with whatever
// readable game comes along. A refusal before store_.report leaves the boards untouched.
Response Call::postScore() {
    const std::int64_t player = ownPlayer(0);
    const Leaderboard& leaderboard = board(1);
    // 10000 moves of 17 bytes and 512 for the envelope are 170512 bytes. That is tighter than
    // run()'s limit for all bodies, and it is tested before body() parses anything.
    if (request_.body.size() > kMostReportBytes)
        refuseReport(player, 413, "report_too_large",
                     "the report is over " + std::to_string(kMostReportBytes) +
                         " bytes, the longest game the service takes");
    const json_t* score = json_object_get(body().get(), "score");
    if (!json_is_integer(score) || json_integer_value(score) < 0 ||
        json_integer_value(score) > kMaxScore)
        refuse(400, "bad_field", "score: wants an integer from 0 to 2147483647");
    Store::Report report;
    report.board = std::string(leaderboard.id);
    report.playerId = player;
    report.score = json_integer_value(score);
    report.keep = leaderboard.keep;
    report.at = nowMicros();
    if (leaderboard.keep == Store::Keep::Latest) {
        report.cappedByDeals = verifier_ != nullptr;
    } else if (verifier_) {
        const json_t* id = json_object_get(body().get(), "game_id");
        // An id of the wrong form becomes "", so dealtGame refuses it as deal_unknown without
        // asking the store.
        const std::string gameId = json_is_string(id) && model::isGameId(json_string_value(id))
                                       ? json_string_value(id)
                                       : "";
        report.game = model::gameRecordJson(dealtGame(player, leaderboard, report.score, gameId));
        report.gameId = gameId;
        report.verified = true;
    } else {
        report.game = unverifiedGame();
    }
    const Store::Kept kept = store_.report(report);
    if (kept.dealUsed)
        refuseReport(player, 422, "deal_used", "that game has been reported already");
    return jsonResponse(
        200, Json(json_pack("{s:s, s:I, s:I, s:b, s:s}", "board", report.board.c_str(), "reported",
                            static_cast<json_int_t>(report.score), "score",
                            static_cast<json_int_t>(kept.score), "kept", kept.changed,
                            "verification", kept.verified ? "verified" : "unverified")));
}

Response Call::getBoard() {
    caller();
    const std::string id(board(0).id);
    const int limit = queryInt("limit", 10, 1, 100);
    return jsonResponse(200, Json(json_pack("{s:s, s:o, s:I}", "board", id.c_str(), "entries",
                                            entriesJson(store_.top(id, limit)), "count",
                                            static_cast<json_int_t>(store_.entryCount(id)))));
}

Response Call::getEntry() {
    caller();
    const std::string id(board(0).id);
    const std::optional<EntryRecord> entry = store_.entry(id, pathId(1));
    // A player without an entry gets a 200 with null, not a 404; that is for an unknown board or
    // an id that is not a number.
    return jsonResponse(200, Json(json_pack("{s:s, s:o}", "board", id.c_str(), "entry",
                                            entry ? entryJson(*entry) : json_null())));
}

Response Call::getAround() {
    caller();
    const std::string id(board(0).id);
    const std::int64_t player = pathId(1);
    const int span = queryInt("span", 5, 0, 50);
    return jsonResponse(200, Json(json_pack("{s:s, s:o}", "board", id.c_str(), "entries",
                                            entriesJson(store_.around(id, player, span)))));
}

Response Call::getFriendEntries() {
    const std::int64_t player = ownPlayer(0);
    const std::string id(board(1).id);
    return jsonResponse(200, Json(json_pack("{s:s, s:o}", "board", id.c_str(), "entries",
                                            entriesJson(store_.friendEntries(id, player)))));
}

// --- friends ---------------------------------------------------------------------------------

Response Call::postFriend() {
    const std::int64_t player = ownPlayer(0);
    std::string code = text("code", kMaxNameChars, true);
    // Friend codes are in capitals, so one typed in small letters still matches: "k7qm" becomes
    // "K7QM". Just a to z are shifted, by 32; other bytes, such as those of longer UTF-8
    // characters, stay as they are.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    const Store::Befriended befriended = store_.addFriend(player, code);
    // refuse() does not return, so the first two cases need no break. The other two go on below,
    // where befriended.other is dereferenced untested and so has to be set for both.
    switch (befriended.status) {
        case Store::AddFriend::UnknownCode:
            refuse(404, "unknown_code", "no player has that friend code");
        case Store::AddFriend::OwnCode:
            refuse(400, "own_code", "that is the player's own friend code");
        case Store::AddFriend::Added:
        case Store::AddFriend::AlreadyFriends:
            break;
    }
    const bool added = befriended.status == Store::AddFriend::Added;
    const std::optional<EntryRecord> best =
        store_.entry(std::string(kRaceBoard), befriended.other->id);
    return jsonResponse(
        added ? 201 : 200,
        Json(json_pack("{s:{s:o, s:o}, s:b}", "friend", "player", playerJson(*befriended.other),
                       "best", best ? json_integer(best->score) : json_null(), "added", added)));
}

Response Call::getFriends() {
    const std::int64_t player = ownPlayer(0);
    std::string id(kRaceBoard);
    // Each "board" is checked and the last one wins, unlike queryInt, where the first does.
    // Without one the list comes with the race board's scores.
    for (const auto& [key, value] : query_)
        if (key == "board") {
            if (!findLeaderboard(value)) refuse(404, "unknown_leaderboard", "no such leaderboard");
            id = value;
        }
    json_t* list = json_array();
    for (const FriendRecord& record : store_.friends(player, id))
        json_array_append_new(list,
                              json_pack("{s:o, s:o}", "player", playerJson(record.player), "best",
                                        record.best ? json_integer(*record.best) : json_null()));
    return jsonResponse(200, Json(json_pack("{s:o}", "friends", list)));
}

Response Call::deleteFriend() {
    const std::int64_t player = ownPlayer(0);
    if (!store_.removeFriend(player, pathId(1))) refuse(404, "not_found", "not a friend");
    return jsonResponse(200, Json(json_pack("{s:b}", "removed", true)));
}

// --- posts -----------------------------------------------------------------------------------

Response Call::postPost() {
    const std::int64_t player = ownPlayer(0);
    PostRecord post;
    post.authorId = player;
    post.kind = text("kind", kMaxNameChars, true);
    if (post.kind != "share" && post.kind != "feed" && post.kind != "request")
        refuse(400, "bad_field", "kind: wants \"share\", \"feed\" or \"request\"");
    post.link = text("link", kMaxTextChars, false);
    post.description = text("description", kMaxTextChars, false);
    post.caption = text("caption", kMaxTextChars, false);
    post.message = text("message", kMaxTextChars, false);
    post.actionType = text("action_type", kMaxNameChars, false);
    post.createdAt = nowMicros();
    if (const json_t* recipients = json_object_get(body().get(), "recipients")) {
        // An empty list passes for any kind, so "feed" with [] is accepted and with ["7"] refused.
        // Absent recipients skip the whole block.
        if (!json_is_array(recipients) || json_array_size(recipients) > kMaxRecipients ||
            (post.kind != "request" && json_array_size(recipients) > 0))
            refuse(400, "bad_field", "recipients: wants up to 50 friends' ids, for a request");
        std::size_t index = 0;
        const json_t* recipient = nullptr;
        json_array_foreach(recipients, index, recipient) {
            const std::optional<std::int64_t> id =
                json_is_string(recipient) ? parseId(json_string_value(recipient)) : std::nullopt;
            // One id that is malformed or not a friend's refuses the whole post; addPost comes
            // after the loop, so nothing has been stored by then. !id is tested first, as *id
            // needs a value.
            if (!id || !store_.areFriends(player, *id))
                refuse(400, "bad_field",
                       "recipients[" + std::to_string(index) + "]: not a friend's id");
            post.recipients.push_back(*id);
        }
    }
    // The answer is built from what addPost returns, since post has been given no id here.
    return jsonResponse(201, Json(json_pack("{s:o}", "post", postJson(store_.addPost(post)))));
}

Response Call::getFeed() {
    const std::int64_t player = ownPlayer(0);
    const int limit = queryInt("limit", 20, 1, 100);
    json_t* list = json_array();
    for (const PostRecord& post : store_.feed(player, limit))
        json_array_append_new(list, postJson(post));
    return jsonResponse(200, Json(json_pack("{s:o}", "posts", list)));
}

}  // namespace

Response errorResponse(int status, const std::string& code, const std::string& message) {
    Json body(
        json_pack("{s:{s:s, s:s}}", "error", "code", code.c_str(), "message", message.c_str()));
    return jsonResponse(status, body);
}

// The scheme matches in either case and the rest is returned as it is: "Bearer abc" gives "abc".
// No header, another scheme, or "Bearer " with nothing after it gives "", which caller() answers
// with no_token.
std::string Request::bearerToken() const {
    const auto header = headers.find("authorization");
    if (header == headers.end()) return {};
    const std::string& value = header->second;
    // Kept in lower case because each header character is folded by setting bit 0x20: "B" (0x42)
    // becomes "b" (0x62), and the space, 0x20, stays itself.
    constexpr std::string_view kScheme = "bearer ";
    if (value.size() <= kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), value.begin(),
                    [](char a, char b) { return a == (b | 0x20); }))
        return {};
    return value.substr(kScheme.size());
}

Service::Service(Store& store) : store_(store), verifier_(nullptr) {}

// The verifier's address is kept, so it must outlive the service.
Service::Service(Store& store, const ScoreVerifier& verifier, FairPlayOptions options)
    : store_(store), verifier_(&verifier), options_(std::move(options)) {}

// Each request gets its own Call on the stack, so requests on several threads share just the
// store, the verifier and the options.
Response Service::handle(const Request& request) const {
    // ApiError has no base class, so it needs a catch of its own; the std::exception handler would
    // not get it. The text of a StoreError or another exception is not sent to the client.
    try {
        return Call(request, store_, verifier_, options_).run();
    } catch (const ApiError& error) {
        return errorResponse(error.status, error.code, error.message);
    } catch (const StoreError&) {
        return errorResponse(503, "store_unavailable", "the store cannot be reached; try again");
    } catch (const std::exception&) {  // out of memory, a library's fault: this request only
        return errorResponse(500, "internal", "the service failed on this request");
    }
}

}  // namespace quorvex::server
