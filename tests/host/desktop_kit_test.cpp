// The desktop's social-network kit has no account: requests end at once, the session stays closed.
#include "host/platform/DesktopFacebookKit.h"

// standard library
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// engine
#include "engine/app/Engine.h"

namespace quorvex::desktop {
namespace {

// Records every listened-for event in one list while the kit is taken through login, fetches, a
// picture and a share. Nothing steps the engine between the calls and the checks, so each result
// has to arrive before its call returns.
TEST(DesktopFacebookKit, AnOpenRequestEndsWithTheStatusEventAndTheSessionClosed) {
    kiln::Engine engine;
    DesktopFacebookKit kit;
    std::vector<std::string> events;
    // The user detail event is listened for too, so that its absence from the list proves
    // something. The name is captured by value because the loop variable is gone when a listener
    // runs.
    for (const char* name : {facebook_events::kLoginStatusChanged, facebook_events::kFriendsFetched,
                             facebook_events::kScoresFetched, facebook_events::kUserDetailFetched})
        engine.input().addCustomListener(name, [&events, name](void*) { events.push_back(name); });

    kit.open(true, {"public_profile,user_friends,publish_actions"}, 3, 0);
    EXPECT_FALSE(kit.isOpen());
    EXPECT_FALSE(kit.currentUser());
    kit.fetchUserDetails();
    kit.fetchFriends();
    kit.fetchScores();
    // Whole vectors are compared, so an extra, missing or reordered event fails.
    EXPECT_EQ(events, (std::vector<std::string>{facebook_events::kLoginStatusChanged,
                                                facebook_events::kFriendsFetched,
                                                facebook_events::kScoresFetched}))
        << "failed fetches of friends and scores still report; user details do not";
    EXPECT_EQ(kit.loadPicture("42", 128), "fb-default.png");

    // Zero means no error, so a callback that never runs fails the check too.
    int shareError = 0;
    kit.presentShareDialog({"https://example.org", "best"},
                           [&](int, int error) { shareError = error; });
    EXPECT_NE(shareError, 0);
}

}  // namespace
}  // namespace quorvex::desktop
