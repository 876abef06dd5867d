// Kit operations as requests of the online API; the one-player board is the friends' race score.
#include "host/online/ServiceFacebookKit.h"

// standard library
#include <algorithm>
#include <fstream>
#include <system_error>

// engine
#include "engine/app/Engine.h"

// game
#include "data/LanguageManager.h"
#include "screens/HostTexts.h"
#include "services/AndroidGPG.h"

namespace quorvex::desktop {

namespace {

// A bare name rather than a path in dataFolder(): loadPicture returns it as it stands whenever no
// picture file is stored for the user.
constexpr const char* kDefaultPicture = "fb-default.png";

// In this file data is null except for the two picture events, which pass a std::string* holding
// the user's id. A listener has to cast by event, so a new event with data needs its type agreed
// with its listeners.
void post(const char* event, void* data = nullptr) {
    kiln::Engine::get().input().dispatchCustom(event, data);
}

std::filesystem::path dataFolder() {
    return kiln::Engine::get().files().writableDir();
}

// Escaped because the result goes both into URL paths and into the ?board= query value.
std::string raceBoard() {
    return ServiceClient::escaped(AndroidGPG::leaderboardID[1]);
}

// "Ann Lee" gives "Ann"; a name without a space is returned whole, and one that begins with a
// space gives an empty string.
std::string firstNameOf(const std::string& name) {
    const auto space = name.find(' ');
    return space == std::string::npos ? name : name.substr(0, space);
}

// jansson's getters accept null and return null for a missing key or a wrong type, so an answer at
// fault at any level ends as "" instead of a null string.
std::string postIdOf(const JsonValue& answer) {
    const char* id =
        answer ? json_string_value(json_object_get(json_object_get(answer.get(), "post"), "id"))
               : nullptr;
    return id ? id : "";
}

// Takes its list by value, so sorting never reorders a caller's cache. The sort is stable:
// allProfiles() appends the player last, so a player tied at 500 with a friend is listed after
// that friend.
std::vector<FacebookProfile> bestFirst(std::vector<FacebookProfile> profiles) {
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    return profiles;
}

}  // namespace

FacebookProfile ServiceFacebookKit::profileOf(const ServicePlayer& player,
                                              std::int64_t score) const {
    return {player.id, player.name, firstNameOf(player.name), score};
}

// --- session ------------------------------------------------------------------------------------

bool ServiceFacebookKit::deliverAnswers() {
    // The list is swapped out before it is run because a callback may append to later_; that entry
    // then waits for the next delivery and cannot disturb this loop. Sign-in answers that arrive
    // through connection_ below also queue here, so their outcome is told one delivery later.
    std::vector<std::function<void()>> due;
    due.swap(later_);
    for (auto& run : due) run();
    const bool answered = connection_.deliverAnswers();
    // due still holds the entries that were run, so it tells whether there was work even when the
    // connection had no answers.
    return answered || !due.empty();
}

// Only the presence of the login file counts, not its contents. A file system error reads as no
// login, and a reopening that fails shows no toast and posts no event.
void ServiceFacebookKit::start() {
    std::error_code ec;
    if (std::filesystem::exists(loginFile_, ec)) openSession(false);
}

// The permissions and the other arguments are not used: what is granted comes from the service's
// sign-in. A call while the login is open does nothing, not even an event.
void ServiceFacebookKit::open(bool, const std::vector<std::string>&, int, int) {
    if (!open_) openSession(true);
}

// A reopened login that fails stays closed until the player logs in again. The outcome is told at
// the next delivery, as a login screen would, also when the player is signed in already.
void ServiceFacebookKit::openSession(bool announce) {
    client_.signIn([this, announce](bool ok) {
        later_.push_back([this, announce, ok] {
            // open_ is tested again here because two logins may have been asked for before the
            // first was answered. The second one then skips the setup but still posts the event.
            if (ok && !open_) {
                open_ = true;
                granted_ = client_.permissions();
                std::ofstream(loginFile_) << "open\n";
                // Both fetches need open_ set already, since fetch() drops requests while the
                // login is closed. Their answers come later, so currentUser() and friends() can
                // still be empty when the event below goes out.
                fetchUserDetails();
                fetchFriends();
            } else if (!ok && announce) {
                showFailureToast(LanguageManager::getStrByKey(LANG_INTERNET_FAILED));
            }
            // A failed login that the player asked for posts the event too, with isOpen() still
            // false; only a failed silent reopening posts nothing.
            if (ok || announce) post(facebook_events::kLoginStatusChanged);
        });
    });
}

bool ServiceFacebookKit::hasPermission(const std::string& permission) const {
    return open_ && std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

// Ends the login but does not sign the client out, so friendCode() goes on working. Fetches still
// on their way are not cancelled: their answers find open_ false and are discarded. The event goes
// last, so that listeners see the emptied state.
void ServiceFacebookKit::close() {
    if (!open_) return;
    open_ = false;
    granted_.clear();
    player_.reset();
    friends_.clear();
    std::error_code ec;
    std::filesystem::remove(loginFile_, ec);
    post(facebook_events::kLoginStatusChanged);
}

// --- cache and fetches --------------------------------------------------------------------------

std::vector<FacebookProfile> ServiceFacebookKit::friends() const {
    // Sorted on each call because fetchScores() changes scores in place, which can leave friends_
    // out of order.
    return bestFirst(friends_);
}

std::vector<FacebookProfile> ServiceFacebookKit::allProfiles() const {
    std::vector<FacebookProfile> all = friends_;
    if (player_) all.push_back(*player_);
    return bestFirst(std::move(all));
}

void ServiceFacebookKit::fetch(const std::string& kind, const std::string& target,
                               std::function<void(JsonValue)> answer) {
    // insert() reports false when this kind is already pending. The ignored caller's answer is
    // then never run, so it relies on the event that the pending fetch will post.
    if (!open_ || !pendingFetches_.insert(kind).second) return;
    client_.call("GET", target, nullptr, [this, kind, answer](JsonValue body) {
        // The kind is released before answer runs, so that the handler may start the same fetch
        // again.
        pendingFetches_.erase(kind);
        // An answer that arrives after close() is passed on as null, so handlers treat it like a
        // failed request and do not refill the cleared cache.
        answer(open_ ? std::move(body) : nullptr);
    });
}

// The name and id come from the client's signed-in player; the answer supplies only the score. A
// player without an entry on the board gets 0, as jansson reads a missing integer as 0. On failure
// the cached player stays and no event is posted.
void ServiceFacebookKit::fetchUserDetails() {
    fetch("user", "/v1/leaderboards/" + raceBoard() + "/players/{me}", [this](JsonValue body) {
        if (!body || !client_.player()) return;
        json_t* entry = json_object_get(body.get(), "entry");
        player_ = profileOf(*client_.player(), json_integer_value(json_object_get(entry, "score")));
        post(facebook_events::kUserDetailFetched);
    });
}

// --- friend codes -------------------------------------------------------------------------------

// The code is the signed-in player's, with or without a login.
std::string ServiceFacebookKit::friendCode() const {
    return client_.player() ? client_.player()->friendCode : "";
}

// Befriending needs the service's sign-in, not the login: a friend link may be followed before
// the player has logged in. The answer comes at a delivery, never inside the call.
void ServiceFacebookKit::addFriend(const std::string& code, std::function<void(FriendAdded)> done) {
    client_.signIn([this, code, done](bool ok) {
        if (!ok) {
            later_.push_back([done] { done(FriendAdded::Unreachable); });
            return;
        }
        client_.befriend(code, [this, done](ServiceClient::Befriended befriended) {
            // The refetch starts before done runs, so done cannot count on the new friend being in
            // friends() yet; kFriendsFetched tells when the list has been renewed. With the login
            // closed, that event is posted at once, before done.
            if (befriended.outcome == FriendAdded::Added) fetchFriends();
            done(befriended.outcome);
        });
    });
}

void ServiceFacebookKit::fetchFriends() {
    // fetch() would drop the request silently while closed, so the event is posted here for a
    // caller that waits for it.
    if (!open_) {
        post(facebook_events::kFriendsFetched);
        return;
    }
    fetch("friends", "/v1/players/{me}/friends?board=" + raceBoard(), [this](JsonValue body) {
        if (body) {
            // Emptied only once a body is there, so a failed request keeps the old friends. A body
            // without a "friends" array counts as an empty list.
            friends_.clear();
            json_t* list = json_object_get(body.get(), "friends");
            for (std::size_t i = 0; i < json_array_size(list); ++i) {
                json_t* f = json_array_get(list, i);
                // An entry whose player lacks an id is skipped, and the rest of the list is still
                // taken.
                if (auto player = playerOf(json_object_get(f, "player")))
                    friends_.push_back(
                        profileOf(*player, json_integer_value(json_object_get(f, "best"))));
            }
        }
        post(facebook_events::kFriendsFetched);
    });
}

// The player's score comes with the friends': one fetch of each, the event after both.
void ServiceFacebookKit::fetchScores() {
    if (!open_) {
        post(facebook_events::kScoresFetched);
        return;
    }
    // The same target as in fetchFriends(), but its own kind, so that neither fetch blocks the
    // other.
    fetch("scores", "/v1/players/{me}/friends?board=" + raceBoard(), [this](JsonValue body) {
        if (body) {
            json_t* list = json_object_get(body.get(), "friends");
            for (std::size_t i = 0; i < json_array_size(list); ++i) {
                json_t* f = json_array_get(list, i);
                auto player = playerOf(json_object_get(f, "player"));
                // Only friends already cached are updated. With A at 100 and B at 50 cached, an
                // answer of A 120 and C 80 leaves A at 120 and B at 50 and does not add C.
                for (FacebookProfile& known : friends_)
                    if (player && known.id == player->id)
                        known.score = json_integer_value(json_object_get(f, "best"));
            }
        }
        // Nested in the first answer so that the event follows both. It is sent even if the
        // friends' request failed, and directly through the client, as the "scores" kind has been
        // released by now.
        client_.call("GET", "/v1/leaderboards/" + raceBoard() + "/players/{me}", nullptr,
                     [this](JsonValue mine) {
                         // If this fails or the login has closed, player_ is left as it is, yet
                         // the event is still posted so that a waiting screen can go on.
                         if (mine && open_ && client_.player())
                             player_ =
                                 profileOf(*client_.player(),
                                           json_integer_value(json_object_get(
                                               json_object_get(mine.get(), "entry"), "score")));
                         post(facebook_events::kScoresFetched);
                     });
    });
}

void ServiceFacebookKit::postScore(std::int64_t score) {
    if (!open_) return;
    // json_pack's "I" reads a json_int_t from the variable arguments, hence the cast.
    client_.call("POST", "/v1/players/{me}/scores/" + raceBoard(),
                 json_pack("{s:I}", "score", static_cast<json_int_t>(score)),
                 [this](JsonValue body) {
                     // The cache takes the score in the answer, not the one sent: if 700 is posted
                     // and the service answers 900, 900 is cached. No event is posted.
                     if (body && open_ && player_)
                         player_->score = json_integer_value(json_object_get(body.get(), "score"));
                 });
}

// --- pictures -----------------------------------------------------------------------------------

bool ServiceFacebookKit::isPictureStored(const std::string& userId, int) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(dataFolder() / pictureFileName(userId), ec);
}

std::string ServiceFacebookKit::loadPicture(const std::string& userId, int size) const {
    if (!isPictureStored(userId, size)) return kDefaultPicture;
    return (dataFolder() / pictureFileName(userId)).string();
}

void ServiceFacebookKit::downloadPicture(const std::string& userId, int) {
    downloadPictureFor(userId, facebook_events::kPhotoLoaded);
}

void ServiceFacebookKit::downloadCellPicture(const std::string& userId, int) {
    downloadPictureFor(userId, facebook_events::kPhotoCellLoaded);
}

// Both kinds of download share loadingPictures_. While a user's picture is loading, a second
// request for it is dropped, and only the event of the first is posted.
void ServiceFacebookKit::downloadPictureFor(const std::string& userId, const char* event) {
    if (!open_ || !loadingPictures_.insert(userId).second) return;
    client_.fetchBytes("/v1/players/" + ServiceClient::escaped(userId) + "/portrait",
                       [this, userId, event](std::optional<std::string> png) {
                           // Released before the early returns, so that a failed download can be
                           // tried again.
                           loadingPictures_.erase(userId);
                           if (!png || !open_) return;
                           const auto target = dataFolder() / pictureFileName(userId);
                           std::error_code ec;
                           std::filesystem::create_directories(target.parent_path(), ec);
                           std::ofstream out(target, std::ios::binary | std::ios::trunc);
                           // A file that could not be opened fails here as well, since writing to
                           // such a stream sets its error state; no event is posted then.
                           if (!out.write(png->data(), static_cast<std::streamsize>(png->size())))
                               return;
                           // Closed before the event, so that a listener that loads the picture
                           // finds the whole file on disk.
                           out.close();
                           // The captured userId is const inside this lambda, while the event
                           // takes a plain void*, so a mutable copy is passed.
                           std::string id = userId;
                           post(event, &id);
                       });
}

// --- dialogs ------------------------------------------------------------------------------------

void ServiceFacebookKit::publish(json_t* body, std::function<void(JsonValue)> done) {
    // publish takes over the caller's reference to body and so must release it when nothing is
    // sent. On this path done runs inside the call, not at a later delivery.
    if (!open_) {
        json_decref(body);
        done(nullptr);
        return;
    }
    client_.call("POST", "/v1/players/{me}/posts", body, std::move(done));
}

void ServiceFacebookKit::presentShareDialog(const ShareParams& params,
                                            std::function<void(int, int)> done) {
    // Each "s%" takes a pointer and a size_t length, so the two arguments must stay paired and in
    // this order.
    publish(json_pack("{s:s,s:s%,s:s%}", "kind", "share", "link", params.link.data(),
                      params.link.size(), "description", params.description.data(),
                      params.description.size()),
            [done](JsonValue answer) {
                // Success gives done(1, 0) and failure done(0, kFailed): here the error code comes
                // second, while in the other two dialogs it comes first.
                if (done) done(answer ? 1 : 0, answer ? 0 : kFailed);
            });
}

void ServiceFacebookKit::presentFeedDialog(const std::string& link, const std::string& description,
                                           const std::string& caption,
                                           std::function<void(int, const std::string&)> done) {
    publish(json_pack("{s:s,s:s%,s:s%,s:s%}", "kind", "feed", "link", link.data(), link.size(),
                      "description", description.data(), description.size(), "caption",
                      caption.data(), caption.size()),
            [done](JsonValue answer) {
                // The post id may be empty on success too, when the answer holds none, so the
                // first argument is what tells the outcome.
                if (done) done(answer ? 0 : kFailed, postIdOf(answer));
            });
}

void ServiceFacebookKit::presentRequestDialog(
    const RequestParams& params,
    std::function<void(int, const std::string&, const std::vector<std::string>&)> done) {
    // No release is needed for this array: "o" in the pack below takes over its reference, as
    // json_array_append_new does for the string. Without a recipient the request carries an empty
    // array.
    json_t* recipients = json_array();
    if (!params.recipient.empty())
        json_array_append_new(recipients,
                              json_stringn(params.recipient.data(), params.recipient.size()));
    publish(json_pack("{s:s,s:s%,s:s%,s:o}", "kind", "request", "message", params.message.data(),
                      params.message.size(), "action_type", params.actionType.data(),
                      params.actionType.size(), "recipients", recipients),
            [done, params](JsonValue answer) {
                std::vector<std::string> sent;
                // Recipient "42" is reported as sent only if the service accepted the request; a
                // refusal reports an empty list.
                if (answer && !params.recipient.empty()) sent.push_back(params.recipient);
                if (done) done(answer ? 0 : kFailed, postIdOf(answer), sent);
            });
}

}  // namespace quorvex::desktop
