// The desktop kit with a local network: delayed answers, logins, score posts, pictures, dialogs,
// and what the network remembers across launches.
#include "host/platform/DesktopFacebookKit.h"

// standard library
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// engine
#include "engine/app/Engine.h"

// tests
#include "ScenarioFixture.h"

namespace quorvex::desktop {
namespace {

namespace fs = std::filesystem;

// Runs the desktop kit on a clock the tests move by hand. A test queues requests, then advance()
// adds to the time and has the kit deliver what is due, while the fixture's listeners turn engine
// events into strings that are compared in order. What the kit stores lies in the fixture's own
// folder, so a second kit built within one test behaves like the next launch of the game, and
// deleting the record there gives a fresh start.
const fs::path kPictures = fs::path(QX_TEST_DIR) / "host" / "networks" / "pics";

class SocialKitTest : public ::testing::Test {
  protected:
    // The writable folder is set before any kit exists, because the kit keeps its record and
    // pictures there.
    SocialKitTest() : dir(quorvex::testing::freshTestFolder("quorvex-kit-")) {
        engine.files().setWritableDir(dir);
        for (const char* name :
             {facebook_events::kLoginStatusChanged, facebook_events::kUserDetailFetched,
              facebook_events::kFriendsFetched, facebook_events::kScoresFetched,
              facebook_events::kPhotoLoaded, facebook_events::kPhotoCellLoaded})
            engine.input().addCustomListener(name, [this, name](void* data) {
                // An event with data is logged as its name, a space and the text, so a loaded
                // picture ends in " f1"; one without data is the bare name. The cast relies on
                // these events passing a std::string.
                events.push_back(data ? std::string(name) + " " +
                                            *static_cast<const std::string*>(data)
                                      : std::string(name));
            });
    }
    ~SocialKitTest() override { fs::remove_all(dir); }

    // The second friend has an identifier that climbs out of a folder and no picture, which the
    // picture test relies on.
    static SocialNetwork network() {
        SocialNetwork n;
        n.player = {"p1", "Ann Lee", "Ann", 300, kPictures / "ann.png"};
        n.friends = {{"f1", "Bea", "Bea", 900, kPictures / "bea.png"},
                     {"../f2", "Cal", "Cal", 500, {}}};
        n.defaultAnswer = {SocialAnswer::Result::Ok,
                           0.5};  // delays in binary fractions: exact sums
        return n;
    }
    // A kit on this test's clock, started as at launch.
    std::unique_ptr<DesktopFacebookKit> kitFor(SocialNetwork n) {
        auto kit = std::make_unique<DesktopFacebookKit>(std::move(n));
        // The clock is set before start(), since a start with a remembered login already requests
        // the profile. The lambda reads this fixture's time, so the kit must not outlive the
        // fixture.
        kit->setClock([this] { return now; });
        kit->start();
        return kit;
    }
    // The time moves first, so an answer due exactly at the new time arrives in this same call.
    void advance(DesktopFacebookKit& kit, double seconds) {
        now += seconds;
        kit.deliverAnswers();
    }
    // Logs in and lets the profile and the friends that come with a login arrive.
    void logIn(DesktopFacebookKit& kit) {
        kit.open(true, {"public_profile,user_friends,publish_actions"}, 3, 0);
        advance(kit, 1);
        // The first step delivers the login, due after 0.5. The profile and friends are requested
        // only then, so they need a second step.
        advance(kit, 1);
        // Tests that log in this way compare only the events that come after the login.
        events.clear();
    }

    fs::path dir;
    kiln::Engine engine;
    // Seconds, read by the kit through its clock. It runs on when a test builds a second kit.
    double now = 0;
    std::vector<std::string> events;
};

TEST_F(SocialKitTest, ALoginAnswersAfterItsDelayAndBringsThePlayerAndTheFriends) {
    auto kit = kitFor(network());
    kit->open(true, {"public_profile,user_friends,publish_actions"}, 3, 0);
    advance(*kit, 0.4);
    EXPECT_FALSE(kit->isOpen());
    EXPECT_TRUE(events.empty());
    // 0.4 + 0.1 gives exactly 0.5 in double arithmetic, so the login is due on this step and not a
    // hair later.
    advance(*kit, 0.1);
    EXPECT_TRUE(kit->isOpen());
    // The permissions were passed as one comma-separated string, yet each can be asked for by
    // itself.
    EXPECT_TRUE(kit->hasPermission("publish_actions"));
    EXPECT_EQ(events, std::vector<std::string>{facebook_events::kLoginStatusChanged});
    EXPECT_FALSE(kit->currentUser()) << "the profile comes with its own answer";
    advance(*kit, 0.5);
    ASSERT_TRUE(kit->currentUser());
    EXPECT_EQ(kit->currentUser()->score, 300);
    ASSERT_EQ(kit->friends().size(), 2u);
    EXPECT_EQ(kit->friends()[0].id, "f1") << "best first";
    // The player counts as well: one player and two friends.
    EXPECT_EQ(kit->allProfiles().size(), 3u);
}

TEST_F(SocialKitTest, ACancelledOrFailedLoginStaysClosedAndSaysSo) {
    for (SocialNetwork::Login login : {SocialNetwork::Login::Cancel, SocialNetwork::Login::Fail}) {
        SocialNetwork n = network();
        n.login = login;
        auto kit = kitFor(n);
        // Both rounds share one log, so the first round's event has to go before the second is
        // counted.
        events.clear();
        kit->open(true, {}, 3, 0);
        advance(*kit, 1);
        EXPECT_FALSE(kit->isOpen());
        EXPECT_EQ(events, std::vector<std::string>{facebook_events::kLoginStatusChanged});
    }
}

TEST_F(SocialKitTest, ASecondFetchOfAKindWhilePendingIsIgnoredAndFailuresStillReport) {
    SocialNetwork n = network();
    // This replaces the 0.5 default for friends only. The login's own friends fetch also fails
    // after 0.25 and is over when logIn() returns, so the first fetch below is not taken for a
    // repeat.
    n.answers["fetch_friends"] = {SocialAnswer::Result::Fail, 0.25};
    auto kit = kitFor(n);
    logIn(*kit);
    kit->fetchFriends();
    kit->fetchFriends();
    advance(*kit, 0.25);
    EXPECT_EQ(events, std::vector<std::string>{facebook_events::kFriendsFetched});
    kit->fetchFriends();
    advance(*kit, 0.25);
    EXPECT_EQ(events.size(), 2u) << "a new fetch once the first has answered";
}

TEST_F(SocialKitTest, OnlyAHigherScoreIsPostedAndTheNetworkRemembersItAndTheLogin) {
    {
        auto kit = kitFor(network());
        logIn(*kit);
        // 250 is below the network's 300 and is dropped; 700 beats it and is the only score
        // posted.
        kit->postScore(250);
        kit->postScore(700);
        advance(*kit, 1);
        EXPECT_EQ(kit->record()->postedScores(), std::vector<std::int64_t>{700});
        EXPECT_EQ(kit->currentUser()->score, 700);
    }
    {
        // The first kit is gone by now, and this network still says 300. The open login and the
        // 700 can only come from the record in the folder.
        auto kit = kitFor(network());
        EXPECT_TRUE(kit->isOpen()) << "the login stays open at the next launch";
        advance(*kit, 1);
        ASSERT_TRUE(kit->currentUser());
        EXPECT_EQ(kit->currentUser()->score, 700);
        kit->close();
        EXPECT_FALSE(kit->currentUser()) << "a logout forgets the cached profiles";
    }
    // The network description claims a login, but the logout recorded above has the last word.
    SocialNetwork stored = network();
    stored.storedLogin = true;
    EXPECT_FALSE(kitFor(stored)->isOpen()) << "a logout outlasts a stored login";
}

TEST_F(SocialKitTest, APictureDownloadStoresTheFileUnderASafeNameAndSaysWhose) {
    auto kit = kitFor(network());
    logIn(*kit);
    kit->downloadPicture("f1", 128);
    kit->downloadPicture("f1", 128);
    kit->downloadCellPicture("../f2", 128);
    advance(*kit, 1);
    EXPECT_EQ(events, std::vector<std::string>{std::string(facebook_events::kPhotoLoaded) + " f1"})
        << "a repeat while loading is ignored; a user without a picture gets none";
    EXPECT_TRUE(kit->isPictureStored("f1", 128));
    // The file is named after the user alone; the requested size of 128 is not part of the name.
    EXPECT_EQ(kit->loadPicture("f1", 128), (dir / "facebook-images" / "f1.png").string());
    EXPECT_EQ(kit->loadPicture("../f2", 128), "fb-default.png");
    EXPECT_FALSE(fs::exists(dir.parent_path() / "f2.png"));
}

// Links planted in the data folder, pointing outside it: what the kit writes replaces the link
// (a new file renamed into place) and the file outside stays as it was.
TEST_F(SocialKitTest, WhatTheKitWritesNeverGoesThroughALinkInTheDataFolder) {
    struct Case {
        const char* label;
        const char* link;  // in the data folder
    };
    const Case cases[] = {
        {"the friend's picture", "facebook-images/f1.png"},
        {"the network's record", "social-network.json"},
        {"the record's old temporary name", "social-network.json.new"},
        {"the picture folder", "facebook-images"},
    };
    // A sibling of the test's folder, named after it so that it is as unique as that folder.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the folder also drops the last case's record, so each kit starts logged out.
        // remove_all deletes a link itself and never what it points to.
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        fs::remove_all(outside);
        fs::create_directories(outside);
        fs::create_directories(dir / "facebook-images");
        std::ofstream(outside / "precious") << "keep me";
        const fs::path link = dir / c.link;
        // For the picture folder case this removes the directory just made, so the link can take
        // its place. In the other cases there is nothing to remove.
        fs::remove_all(link);
        if (std::string(c.link) == "facebook-images")
            fs::create_directory_symlink(outside, link);
        else
            fs::create_symlink(outside / "precious", link);

        auto kit = kitFor(network());
        logIn(*kit);
        kit->downloadPicture("f1", 128);
        advance(*kit, 1);

        std::ifstream kept(outside / "precious");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
        // One entry, the precious file, is all that may be there.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1)
            << "nothing new outside the data folder";
        // symlink_status looks at the entry itself. A plain status would follow a surviving link
        // and take its target for a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / SocialNetworkRecord::kFileName)));
    }
    fs::remove_all(outside);
}

TEST_F(SocialKitTest, DialogsAnswerWithTheNetworksResult) {
    struct Case {
        const char* label;
        SocialAnswer::Result result;
        int error;
    };
    const Case cases[] = {
        {"ok", SocialAnswer::Result::Ok, 0},
        {"refused", SocialAnswer::Result::Fail, DesktopFacebookKit::kFailed},
        {"network down", SocialAnswer::Result::Offline, DesktopFacebookKit::kOffline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without the old record each case starts logged out and with no dialogs, which the count
        // at the end depends on.
        fs::remove(dir / SocialNetworkRecord::kFileName);
        SocialNetwork n = network();
        n.answers["feed"] = n.answers["request"] = {c.result, 0.25};
        auto kit = kitFor(n);
        logIn(*kit);
        // -1 stands for no answer yet, since 0 already means success.
        int feedError = -1, requestError = -1;
        std::string postId, requestId;
        kit->presentFeedDialog("https://quorvex.app", "Best score is 5", "",
                               [&](int e, const std::string& id) { feedError = e, postId = id; });
        kit->presentRequestDialog(
            {"Quorvex", "Hi", "", "", "f1", "turn"},
            [&](int e, const std::string& id, const auto&) { requestError = e, requestId = id; });
        advance(*kit, 0.125);
        EXPECT_EQ(feedError, -1) << "not before the delay";
        advance(*kit, 0.125);
        EXPECT_EQ(feedError, c.error);
        EXPECT_EQ(requestError, c.error);
        EXPECT_EQ(postId.empty(), c.error != 0);
        EXPECT_EQ(requestId.empty(), c.error != 0);
        // The feed post and the request are both recorded when accepted; a refused or unreachable
        // dialog leaves no trace.
        EXPECT_EQ(kit->record()->dialogs().size(), c.error == 0 ? 2u : 0u);
    }
}

TEST_F(SocialKitTest, WithoutALoginDialogsFailAndAnOfflineShareDialogIsNotThere) {
    SocialNetwork n = network();
    n.answers["share"] = {SocialAnswer::Result::Offline, 0.2};
    auto kit = kitFor(n);
    EXPECT_FALSE(kit->canPresentShareDialog({"l", "d"}));
    int error = 0;
    // Presenting without a login still calls back, with an error, rather than staying silent.
    kit->presentShareDialog({"l", "d"}, [&](int, int e) { error = e; });
    advance(*kit, 1);
    EXPECT_EQ(error, DesktopFacebookKit::kNotLoggedIn);
    logIn(*kit);
    // Before the login the missing login alone could explain the refusal; now only the offline
    // answer is left to cause it.
    EXPECT_FALSE(kit->canPresentShareDialog({"l", "d"})) << "the game falls back to the feed";
}

}  // namespace
}  // namespace quorvex::desktop
