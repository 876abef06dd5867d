// The desktop kit: without a network every request ends at once, as a failed one would; with one,
// requests answer after their delay and what the network keeps is written to the data folder.
#include "host/platform/DesktopFacebookKit.h"

// standard library
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

// engine
#include "engine/app/Engine.h"
#include "engine/io/Files.h"

// game
#include "screens/HostTexts.h"

// host
#include "host/outside/OutsideFiles.h"

namespace quorvex::desktop {

namespace {
constexpr const char* kAppId = "quorvex-local-network";
constexpr const char* kDefaultPicture = "fb-default.png";

void post(const char* event, void* data = nullptr) {
    kiln::Engine::get().input().dispatchCustom(event, data);
}

std::filesystem::path dataFolder() {
    return kiln::Engine::get().files().writableDir();
}

// Copies a network picture into the data folder's picture folder as a new file renamed into
// place; a link or a folder planted under the names is never written through.
bool storePicture(const std::filesystem::path& source, const std::filesystem::path& target) {
    // symlink_status looks at the name itself without following it, so a link in the folder's
    // place counts as existing, is not replaced, and fails the directory test below.
    std::error_code ec;
    const std::filesystem::path folder = target.parent_path();
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, ec)))
        std::filesystem::create_directory(folder, ec);
    // Asked again after the creation: this one test covers a folder that could not be made as well
    // as something else standing under its name.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return false;
    std::string problem;
    // Reading stops at a picture above kPictureLimit (4 MiB). The reason in problem goes no
    // further: the caller learns only that nothing was stored.
    const std::optional<std::vector<std::uint8_t>> bytes =
        kiln::readRegularFile(source, kPictureLimit, problem);
    return bytes && kiln::replaceFile(target, *bytes, problem);
}

std::vector<FacebookProfile> bestFirst(std::vector<FacebookProfile> profiles) {
    // Stable, so equal scores keep the order they came in. allProfiles() appends the player last,
    // which puts the player behind a friend with the same score.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    return profiles;
}
}  // namespace

// --- answers ------------------------------------------------------------------------------------

void DesktopFacebookKit::later(std::string_view kind, std::function<void(Result)> answer) {
    // The result is settled when the request is made; only its delivery waits. Asked at 10.0 with
    // a delay of 0.5, it is due at 10.5 and runs in the first deliverAnswers() from then on.
    const SocialAnswer a = network_->answerFor(kind);
    pending_.push_back({clock_() + a.delay, nextOrder_++,
                        [answer = std::move(answer), result = a.result] { answer(result); }});
}

void DesktopFacebookKit::postLater(const char* event) {
    // Due at once, yet it still waits for the next deliverAnswers(), so the event never fires
    // inside the caller. Only the pointer is kept: event must outlive the wait, as the event
    // constants do.
    pending_.push_back({clock_(), nextOrder_++, [event] { post(event); }});
}

bool DesktopFacebookKit::deliverAnswers() {
    const double now = clock_();
    std::vector<Pending> due;
    // What still has to wait goes to the front, what is due to the back, from split on.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.due > now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    // The due answers leave pending_ before any of them runs, because an answer may make a new
    // request and so grow pending_ under the loop.
    pending_.erase(split, pending_.end());
    // By due time, then by order of asking: answers due at 10.5 and 10.2 run as 10.2, 10.5, and
    // two due at the same time run in the order they were requested.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A request made by one of these answers waits for the next call, even with no delay.
    for (Pending& p : due) p.run();
    return !due.empty();
}

int DesktopFacebookKit::errorCode(Result result) {
    switch (result) {
        case Result::Ok:
            return 0;
        case Result::Fail:
            return kFailed;
        case Result::Offline:
            return kOffline;
    }
    // Reached only by a value outside the enumerators; it counts as a plain failure.
    return kFailed;
}

// --- session ------------------------------------------------------------------------------------

SocialNetworkRecord& DesktopFacebookKit::memory() {
    // Loaded at the first use and kept from then on. It reads network_, so callers must know that
    // there is a network; an open session is proof enough, as none opens without one.
    if (!record_) record_ = SocialNetworkRecord::load(dataFolder(), network_->player.id);
    return *record_;
}

void DesktopFacebookKit::start() {
    if (!network_) return;
    // The session state of an earlier run wins over the network's storedLogin, which decides only
    // when none was recorded. After a close() the record says false, and the next start stays
    // logged out even if storedLogin is true.
    const bool reopen = memory().sessionOpen().value_or(network_->storedLogin);
    if (reopen) {
        openSession();
        postLater(facebook_events::kLoginStatusChanged);
    }
}

void DesktopFacebookKit::openSession() {
    // Set before fetchOnLogin(), whose request for the player's details does nothing while the
    // session is closed.
    open_ = true;
    granted_ = network_->permissions;
    memory().setSessionOpen(true);
    memory().save();
    fetchOnLogin();
}

void DesktopFacebookKit::open(bool, const std::vector<std::string>&, int, int) {
    // Without a network the answer is immediate: a toast, and the status event although nothing
    // changed, so that whoever waits for the login hears its end.
    if (!network_) {
        showFailureToast(hostText(HostText::FriendsNeedNetwork));
        post(facebook_events::kLoginStatusChanged);
        return;
    }
    if (open_) return;
    pending_.push_back({clock_() + network_->defaultAnswer.delay, nextOrder_++, [this] {
                            // The state is looked at again on arrival: two calls of open() may
                            // both be waiting, and the second must not open the session a second
                            // time. The event goes out in either case, so a refused login is
                            // reported too.
                            if (network_->login == SocialNetwork::Login::Open && !open_)
                                openSession();
                            post(facebook_events::kLoginStatusChanged);
                        }});
}

bool DesktopFacebookKit::hasPermission(const std::string& permission) const {
    return open_ && std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void DesktopFacebookKit::close() {
    if (!open_) return;
    // Answers still waiting are not cancelled; they look at open_ when they arrive. Clearing it is
    // what makes them fail or do nothing.
    open_ = false;
    granted_.clear();
    player_.reset();
    friends_.clear();
    memory().setSessionOpen(false);
    memory().save();
    post(facebook_events::kLoginStatusChanged);
}

std::string DesktopFacebookKit::appId() const {
    return network_ ? kAppId : "";
}

// --- cache --------------------------------------------------------------------------------------

std::int64_t DesktopFacebookKit::networkScore() const {
    // The highest of the network's own score and those posted from here: 1200 with 900 and 1500
    // posted gives 1500. record_ is read directly because this method is const and cannot load it,
    // so posted scores count once memory() has run.
    std::int64_t score = network_->player.score;
    if (record_)
        for (std::int64_t posted : record_->postedScores()) score = std::max(score, posted);
    return score;
}

FacebookProfile DesktopFacebookKit::profileOf(const SocialUser& user) const {
    // The player is known by address, not by id: pass network_->player itself, since a copy would
    // get the plain score without the posted ones.
    const bool isPlayer = &user == &network_->player;
    return {user.id, user.name, user.firstName, isPlayer ? networkScore() : user.score};
}

std::vector<FacebookProfile> DesktopFacebookKit::friends() const {
    // Sorts a copy; friends_ itself keeps the network's order.
    return bestFirst(friends_);
}

std::vector<FacebookProfile> DesktopFacebookKit::allProfiles() const {
    std::vector<FacebookProfile> all = friends_;
    // The player is missing from the list until a fetch has brought the profile.
    if (player_) all.push_back(*player_);
    return bestFirst(std::move(all));
}

// --- fetches ------------------------------------------------------------------------------------

void DesktopFacebookKit::fetch(const char* kind, std::function<void(Result)> answer) {
    // One fetch of a kind at a time. A second one is dropped together with its answer, so two
    // quick calls of fetchFriends() end in a single kFriendsFetched.
    if (!pendingFetches_.insert(kind).second) return;
    // kind is captured as a bare pointer and must outlive the wait; the callers pass string
    // literals.
    later(kind, [this, kind, answer = std::move(answer)](Result result) {
        // Cleared before the answer runs, so that the answer may start the same fetch again.
        pendingFetches_.erase(kind);
        // A session closed during the wait turns even a good result into Fail, so no profiles are
        // filled in after close().
        answer(open_ ? result : Result::Fail);
    });
}

// A login brings the player's profile and the friends with it, so that the friend race can run
// before the friends screen has been opened.
void DesktopFacebookKit::fetchOnLogin() {
    if (!player_) fetchUserDetails();
    fetchFriends();
}

void DesktopFacebookKit::fetchUserDetails() {
    if (!network_ || !open_) return;
    fetch("fetch_user", [this](Result result) {
        // A failure posts nothing here, unlike the fetches of friends and scores, which post their
        // event in any case.
        if (result != Result::Ok) return;
        player_ = profileOf(network_->player);
        post(facebook_events::kUserDetailFetched);
    });
}

// No player of a local network has a code, so none is known; without a network there is no
// service to ask. The answer comes at the next delivery, as the network's others do.
void DesktopFacebookKit::addFriend(const std::string&, std::function<void(FriendAdded)> done) {
    const FriendAdded outcome = network_ ? FriendAdded::UnknownCode : FriendAdded::Unreachable;
    // Queued directly rather than through later(), so no configured delay or failure applies.
    pending_.push_back({clock_(), nextOrder_++, [done, outcome] { done(outcome); }});
}

void DesktopFacebookKit::fetchFriends() {
    if (!network_) {
        post(facebook_events::kFriendsFetched);
        return;
    }
    fetch("fetch_friends", [this](Result result) {
        // On failure the cached friends stay as they were, and the event still tells the screen to
        // stop waiting.
        if (result == Result::Ok) {
            friends_.clear();
            for (const SocialUser& f : network_->friends) friends_.push_back(profileOf(f));
        }
        post(facebook_events::kFriendsFetched);
    });
}

// A fetch of scores brings the player's entry with the friends' scores.
void DesktopFacebookKit::fetchScores() {
    if (!network_) {
        post(facebook_events::kScoresFetched);
        return;
    }
    fetch("fetch_scores", [this](Result result) {
        if (result == Result::Ok) {
            // The player's entry is built anew, so this works even if the user's details were
            // never fetched.
            player_ = profileOf(network_->player);
            // One pass over the network's friends and one over the cached ones, however many.
            std::unordered_map<std::string_view, std::int64_t> scores;
            scores.reserve(network_->friends.size());
            // The keys are views of the ids in network_->friends, which stay put while this map
            // lives. For a repeated id, emplace keeps the first score.
            for (const SocialUser& user : network_->friends) scores.emplace(user.id, user.score);
            // Only scores change: no friend is added or removed, and one the network no longer
            // lists keeps the old score.
            for (FacebookProfile& f : friends_)
                if (auto found = scores.find(f.id); found != scores.end()) f.score = found->second;
        }
        post(facebook_events::kScoresFetched);
    });
}

void DesktopFacebookKit::postScore(std::int64_t score) {
    if (!network_ || !open_) return;
    later("post_score", [this, score](Result result) {
        // Compared on arrival, not when posted, so that earlier posts count: after 500 has been
        // recorded, a waiting 400 or a second 500 is dropped.
        if (result != Result::Ok || !open_ || score <= networkScore()) return;
        memory().addPostedScore(score);
        memory().save();
        // Keeps the cached entry in step, so allProfiles() ranks by the new score without another
        // fetch.
        if (player_) player_->score = score;
    });
}

// --- pictures -----------------------------------------------------------------------------------

bool DesktopFacebookKit::isPictureStored(const std::string& userId, int) const {
    std::error_code ec;
    // The error code overload reports a missing or unreadable file as false instead of throwing.
    // The size plays no part: a user has one file for every size.
    return network_ && std::filesystem::is_regular_file(dataFolder() / pictureFileName(userId), ec);
}

std::string DesktopFacebookKit::loadPicture(const std::string& userId, int size) const {
    if (!isPictureStored(userId, size)) return kDefaultPicture;
    return (dataFolder() / pictureFileName(userId)).string();
}

void DesktopFacebookKit::downloadPicture(const std::string& userId, int) {
    downloadPictureFor(userId, facebook_events::kPhotoLoaded);
}

void DesktopFacebookKit::downloadCellPicture(const std::string& userId, int) {
    downloadPictureFor(userId, facebook_events::kPhotoCellLoaded);
}

void DesktopFacebookKit::downloadPictureFor(const std::string& userId, const char* event) {
    // The insertion stands last, so the user is marked as loading only when a request really goes
    // out. The mark is shared by both kinds of download: one per user at a time.
    if (!network_ || !open_ || !loadingPictures_.insert(userId).second) return;
    later("picture", [this, userId, event](Result result) {
        // Removed before the checks, so a download that failed can be asked for again.
        loadingPictures_.erase(userId);
        const SocialUser* user = network_->user(userId);
        if (result != Result::Ok || !open_ || !user || user->picture.empty()) return;
        if (!storePicture(user->picture, dataFolder() / pictureFileName(userId))) return;
        // The event carries a plain void*, which needs a string that is not const. This one ends
        // with the block: a handler that wants the id later must copy it.
        std::string id = userId;
        post(event, &id);
    });
}

// --- dialogs ------------------------------------------------------------------------------------

void DesktopFacebookKit::remember(SocialDialogRecord dialog) {
    // Saved at once. The feed and request answers number their ids by the dialogs kept, so this
    // has to come before they count.
    memory().addDialog(std::move(dialog));
    memory().save();
}

// "offline" for shares means the share dialog is not there, so the game falls back to the feed.
bool DesktopFacebookKit::canPresentShareDialog(const ShareParams&) const {
    // Only Offline hides the dialog. With Fail it can still be presented, and the failure arrives
    // through done.
    return network_ && open_ && network_->answerFor("share").result != Result::Offline;
}

void DesktopFacebookKit::presentShareDialog(const ShareParams& params,
                                            std::function<void(int, int)> done) {
    if (!network_) {
        if (done) done(0, kNotLoggedIn);
        return;
    }
    // params and done are captured by value, as the caller's references may be gone when the
    // answer comes.
    later("share", [this, params, done](Result result) {
        if (!open_) result = Result::Fail;
        if (result == Result::Ok)
            remember({"share", {{"link", params.link}, {"description", params.description}}});
        // Success gives (1, 0). A session closed during the wait gives (0, kNotLoggedIn) rather
        // than the general failure code.
        if (done) done(result == Result::Ok ? 1 : 0, open_ ? errorCode(result) : kNotLoggedIn);
    });
}

void DesktopFacebookKit::presentFeedDialog(const std::string& link, const std::string& description,
                                           const std::string& caption,
                                           std::function<void(int, const std::string&)> done) {
    if (!network_) {
        if (done) done(kNotLoggedIn, "");
        return;
    }
    later("feed", [this, link, description, caption, done](Result result) {
        // Set to Fail before the test below, so a dialog that outlived its session is neither
        // remembered nor given an id.
        if (!open_) result = Result::Fail;
        std::string postId;
        if (result == Result::Ok) {
            remember(
                {"feed", {{"link", link}, {"description", description}, {"caption", caption}}});
            // The number counts the remembered dialogs of all kinds, this one included: a feed
            // post after one share is "post-2", and a request after that is "request-3".
            postId = "post-" + std::to_string(memory().dialogs().size());
        }
        if (done) done(open_ ? errorCode(result) : kNotLoggedIn, postId);
    });
}

void DesktopFacebookKit::presentRequestDialog(
    const RequestParams& params,
    std::function<void(int, const std::string&, const std::vector<std::string>&)> done) {
    if (!network_) {
        if (done) done(kNotLoggedIn, "", {});
        return;
    }
    later("request", [this, params, done](Result result) {
        if (!open_) result = Result::Fail;
        std::string requestId;
        std::vector<std::string> recipients;
        if (result == Result::Ok) {
            remember({"request",
                      {{"title", params.title},
                       {"message", params.message},
                       {"filters", params.filters},
                       {"app_id", params.appId},
                       {"recipient", params.recipient},
                       {"action_type", params.actionType}}});
            requestId = "request-" + std::to_string(memory().dialogs().size());
            // With no recipient named, the request still succeeds and the list stays empty.
            if (!params.recipient.empty()) recipients.push_back(params.recipient);
        }
        // On failure done gets the code with an empty id and no recipients.
        if (done) done(open_ ? errorCode(result) : kNotLoggedIn, requestId, recipients);
    });
}

}  // namespace quorvex::desktop
