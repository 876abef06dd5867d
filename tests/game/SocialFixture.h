// A social-network kit under the test's hand, and the whole game launched with it: the test sets
// the login, the profiles and the stored pictures, posts the kit's events and answers its dialogs.
#pragma once

// standard library
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// game
#include "screens/FacebookLayer.h"
#include "screens/Notification.h"
#include "services/FacebookKit.h"
#include "services/ProfilePicture.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {

// The same three names, in the same order, as ScriptedKit::permissions holds by default, joined by
// commas.
inline constexpr const char* kAllPermissions = "public_profile,user_friends,publish_actions";
inline constexpr const char* kOvertakeSound = "cartoon-sounds-xylophone-gliss-up-03.mp3";

// Calls from the game are counted or recorded, and their callbacks are kept instead of run, so
// nothing is answered until the test calls the kept function. The fetch methods only count: to
// play a finished fetch, the test changes player or friendList and posts the matching event
// itself. close() is the exception, since it changes the login and sends its event on its own.
class ScriptedKit : public FacebookKit {
  public:
    // One request dialog with its own callback, so several can be open at once and be answered in
    // any order.
    struct Request {
        RequestParams params;
        std::function<void(int, const std::string&, const std::vector<std::string>&)> done;
    };

    // --- what the test sets -----------------------------------------------------------------
    bool open_ = false;
    // Independent of open_: taking a name out makes hasPermission() refuse it while the login
    // stays open.
    std::vector<std::string> permissions{"public_profile", "user_friends", "publish_actions"};
    std::optional<FacebookProfile> player;
    std::vector<FacebookProfile> friendList;  // any order; the kit sorts
    std::set<std::string> storedPictures;     // identifiers whose picture "is stored"
    std::string pictureFile;                  // the file every stored picture loads from
    bool shareDialogPresentable = true;
    std::string code;  // the player's friend code

    // --- what the game asked ------------------------------------------------------------------
    int opens = 0, closes = 0, userFetches = 0, friendFetches = 0, scoreFetches = 0;
    std::vector<std::vector<std::string>> openPermissions;
    std::vector<std::int64_t> postedScores;
    std::vector<std::string> downloads, cellDownloads;
    std::vector<ShareParams> shares;
    // Holds the callback of the latest share only, and a second dialog replaces it. It is empty
    // until a dialog has been presented, and calling an empty std::function throws
    // std::bad_function_call. feedDone and addDone work the same way.
    std::function<void(int, int)> shareDone;
    std::vector<std::string> feeds;  // descriptions
    std::function<void(int, const std::string&)> feedDone;
    std::vector<Request> requests;
    std::vector<std::string> addedCodes;
    std::function<void(FriendAdded)> addDone;

    void start() override {}
    void startService() override {}
    // Leaves open_ as it is: asking for a login does not grant it. The test sets open_ and posts
    // the status event when the login should succeed.
    void open(bool, const std::vector<std::string>& p, int, int) override {
        ++opens;
        openPermissions.push_back(p);
    }
    bool isOpen() const override { return open_; }
    bool hasPermission(const std::string& p) const override {
        return std::find(permissions.begin(), permissions.end(), p) != permissions.end();
    }
    void close() override {
        ++closes;
        // Cleared before the event goes out, so a listener that asks isOpen() while handling it
        // already gets false.
        open_ = false;
        kiln::Engine::get().input().dispatchCustom(facebook_events::kLoginStatusChanged);
    }
    std::string appId() const override { return "test-app"; }
    std::optional<FacebookProfile> currentUser() const override { return player; }
    std::vector<FacebookProfile> friends() const override { return bestFirst(friendList); }
    std::vector<FacebookProfile> allProfiles() const override {
        auto all = friendList;
        // The player goes in after the friends, and the sort keeps the order of equals, so a
        // friend with the same score is listed ahead of the player: with 300 each, the friend
        // comes first.
        if (player) all.push_back(*player);
        return bestFirst(all);
    }
    void fetchUserDetails() override { ++userFetches; }
    void fetchFriends() override { ++friendFetches; }
    void fetchScores() override { ++scoreFetches; }
    void postScore(std::int64_t score) override { postedScores.push_back(score); }
    bool isPictureStored(const std::string& id, int) const override {
        return storedPictures.contains(id);
    }
    std::string loadPicture(const std::string& id, int size) const override {
        // An identifier outside storedPictures gets the default picture's bare name, which is
        // found through the engine's search paths, while pictureFile is a full path. The size
        // plays no part.
        return isPictureStored(id, size) ? pictureFile : "fb-default.png";
    }
    void downloadPicture(const std::string& id, int) override { downloads.push_back(id); }
    void downloadCellPicture(const std::string& id, int) override { cellDownloads.push_back(id); }
    // A closed login hides the code even when the test has set one.
    std::string friendCode() const override { return open_ ? code : ""; }
    void addFriend(const std::string& c, std::function<void(FriendAdded)> done) override {
        addedCodes.push_back(c);
        addDone = std::move(done);
    }
    bool canPresentShareDialog(const ShareParams&) const override { return shareDialogPresentable; }
    void presentShareDialog(const ShareParams& p, std::function<void(int, int)> done) override {
        shares.push_back(p);
        shareDone = std::move(done);
    }
    void presentFeedDialog(const std::string&, const std::string& description, const std::string&,
                           std::function<void(int, const std::string&)> done) override {
        feeds.push_back(description);
        feedDone = std::move(done);
    }
    void presentRequestDialog(
        const RequestParams& p,
        std::function<void(int, const std::string&, const std::vector<std::string>&)> done)
        override {
        requests.push_back({p, std::move(done)});
    }

    // The kit's picture events carry the identifier.
    static void postPictureEvent(const char* event, std::string id) {
        // The event carries the address of this function's own parameter, which ends with the
        // call, so a listener has to copy the identifier if it wants to keep it.
        kiln::Engine::get().input().dispatchCustom(event, &id);
    }

  private:
    // Takes the list by value, so friendList keeps the order the test gave it. Scores 100, 300,
    // 300 come back as 300, 300, 100, with the two equal ones in their given order.
    static std::vector<FacebookProfile> bestFirst(std::vector<FacebookProfile> list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.score > b.score; });
        return list;
    }
};

inline FacebookProfile profile(std::string id, std::int64_t score, std::string name = "Sam Roe",
                               std::string firstName = "Sam") {
    // The fields are filled by position, and the score comes last here although it is the second
    // parameter.
    return {std::move(id), std::move(name), std::move(firstName), score};
}

// The kit is a member, installed by address. The destructor uninstalls it before the members go,
// so the game's pointer never outlives it, and the engine in the base class is destroyed later
// still.
class SocialTest : public BoardSessionTest {
  protected:
    SocialTest() {
        kit.pictureFile = (std::filesystem::path(QX_ASSET_DIR) / "UI_layers" / "fb-default.png");
        FacebookKit::install(&kit);
    }
    ~SocialTest() override { FacebookKit::install(nullptr); }

    // An open login with every permission and the player's profile cached.
    void logIn(std::int64_t networkScore = 300) {
        // Sets the state without posting an event. A test whose screens are already up follows
        // with post(facebook_events::kLoginStatusChanged) if they should notice.
        kit.open_ = true;
        kit.player = profile("p1", networkScore, "Ann Lee", "Ann");
    }
    void post(const char* event) { engine.input().dispatchCustom(event); }

    // Empties the toast queue (it holds four), so that the next toast is queued and recorded.
    static void clearToasts() {
        // There may be no instance yet, in which case there is nothing to empty.
        if (Notification::_instance) Notification::_instance->flush();
    }
    // The texts and colours of the toasts queued so far.
    static std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        if (Notification::_instance)
            for (const auto& m : Notification::_instance->history()) texts.push_back(m.text);
        return texts;
    }
    // Needs at least one toast queued before the call: unlike toastTexts(), it checks neither the
    // instance nor the history.
    static kiln::Rgb lastToastColor() { return Notification::_instance->history().back().color; }

    ScriptedKit kit;
};

}  // namespace quorvex::testing
