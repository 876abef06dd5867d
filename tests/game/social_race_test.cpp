// The friend race on the board, sharing the best score and the login's effect on the best score,
// driven by injected touches and kit events.
#include "screens/board/GameLayer.h"

// standard library
#include <climits>
#include <string>
#include <vector>

// game
#include "app/HomeScene.h"
#include "screens/MainTurnLayer.h"

// tests
#include "SocialFixture.h"

namespace quorvex::testing {
namespace {

// The helpers read GameLayer's static members, so they describe whichever board stands at the
// moment of the call, and the fixture adds no state of its own.
class SocialRaceTest : public SocialTest {
  protected:
    static bool panelShown() { return GameLayer::pfSprNextHigh->isShownInTree(); }
    static bool trophyShown() { return GameLayer::pfinstance->trophyWidget()->isShownInTree(); }
    // The panel's child 768 holds the portrait (769) and the score label (770). The casts and
    // child lookups are unchecked, so a change to those tags or widget types in the board must be
    // made here too.
    static std::string panelText() {
        return static_cast<kiln::Label*>(GameLayer::pfSprNextHigh->childByTag(768)->childByTag(770))
            ->text();
    }
    static std::string portraitPicture() {
        return static_cast<kiln::Sprite*>(
                   GameLayer::pfSprNextHigh->childByTag(768)->childByTag(769))
            ->texture()
            ->name();
    }
    // The ids in the board's own order, highest score first. The friend on the panel is the last
    // one: with A at 900 and B at 500 the list is {A, B} and the panel reads 500.
    static std::vector<std::string> toBeat() {
        std::vector<std::string> ids;
        for (const FacebookProfile& f : GameLayer::flstNextUser) ids.push_back(f.id);
        return ids;
    }
    // One square into an empty cell: the running score goes up by one.
    void scoreOne(int column) {
        // A single piece is offered, in slot 0, which place() then puts down. The last coordinate
        // stays 5, so a test must pass a fresh column for each call within one game.
        offer({0, -1, -1});
        place(0, column, 5);
        // Long enough for the score and the overtaking sound to arrive, but shorter than the
        // panel's spin, so a test can still see the old friend right after this call.
        seconds(0.2);
    }
};

TEST_F(SocialRaceTest, PassingFriendsSpinsThePanelOnToTheNextOneUpAndEndsWithThePlayer) {
    logIn(300);
    kit.friendList = {profile("A", 900), profile("B", 500), profile("C", 200)};
    // p1 is the player's own id. With no picture stored for B, the panel has to start on the
    // default portrait and ask for a download.
    kit.storedPictures = {"p1"};
    launch();
    start(kOnePlayer);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(trophyShown()) << "the panel and the trophy are never shown together";
    EXPECT_EQ(toBeat(), (std::vector<std::string>{"A", "B"})) << "C is below the player already";
    EXPECT_EQ(panelText(), "500");
    EXPECT_EQ(portraitPicture(), kDefaultProfilePicture) << "B has no stored picture yet";
    EXPECT_EQ(kit.downloads.back(), "B");

    // Sets the running score directly, so that one square brings it to exactly B's 500.
    GameLayer::pfinstance->arrangeScore(499);
    scoreOne(0);
    EXPECT_EQ(GameLayer::score(), 500u);
    seconds(1.5);
    EXPECT_EQ(soundCount(kOvertakeSound), 0) << "reaching B's score is not passing it";
    EXPECT_EQ(panelText(), "500");

    // 501 is the first score above B's 500. The sound comes at once, while the text changes during
    // the spin that follows.
    scoreOne(1);
    EXPECT_EQ(soundCount(kOvertakeSound), 1);
    EXPECT_EQ(panelText(), "500") << "the panel spins before it shows the next friend";
    seconds(1.5);
    EXPECT_EQ(toBeat(), std::vector<std::string>{"A"});
    EXPECT_EQ(panelText(), "900");
    // The spin must leave the panel at its full size, ready for the next friend.
    EXPECT_FLOAT_EQ(GameLayer::pfSprNextHigh->scale(), 1.f);

    // 900 plus one square is 901, which passes A, the last friend. The panel then turns to the
    // player's own best score and picture.
    GameLayer::pfinstance->arrangeScore(900);
    scoreOne(2);
    seconds(1.5);
    EXPECT_EQ(soundCount(kOvertakeSound), 2);
    EXPECT_TRUE(toBeat().empty());
    EXPECT_EQ(panelText(), GameLayer::fhighestScoresLbl->text());
    EXPECT_EQ(portraitPicture(), kit.pictureFile) << "the player's own stored picture";

    // With the list empty, a further point must move the panel's text without another spin or
    // sound.
    scoreOne(3);
    EXPECT_EQ(panelText(), std::to_string(GameLayer::score()))
        << "with nobody left the panel follows the running score";
    EXPECT_EQ(soundCount(kOvertakeSound), 2);
}

TEST_F(SocialRaceTest, AFriendWithThePlayersScoreIsPassedOnlyByAHigherScore) {
    logIn(300);
    kit.friendList = {profile("E", 300), profile("C", 200)};
    launch();
    start(kOnePlayer);
    // A friend level with the player's best of 300 still counts as one to pass, while C at 200 is
    // left out.
    EXPECT_EQ(toBeat(), std::vector<std::string>{"E"});
    // 299 plus one square gives 300, level with E and silent; the next square gives 301 and passes
    // E.
    GameLayer::pfinstance->arrangeScore(299);
    scoreOne(0);
    seconds(1.5);
    EXPECT_EQ(soundCount(kOvertakeSound), 0);
    scoreOne(1);
    seconds(1.5);
    EXPECT_EQ(soundCount(kOvertakeSound), 1);
    EXPECT_TRUE(toBeat().empty());
}

TEST_F(SocialRaceTest, ADownloadedPictureReachesThePanelOnlyForTheFriendShown) {
    logIn(300);
    kit.friendList = {profile("A", 900), profile("B", 500)};
    launch();
    start(kOnePlayer);
    // Both pictures become available after the board has chosen the default one. The kit uses one
    // file name for them all, so the test tells the friends apart by the id in the event: A's must
    // change nothing, B's must replace the default.
    kit.storedPictures = {"A", "B"};
    ScriptedKit::postPictureEvent(facebook_events::kPhotoLoaded, "A");
    EXPECT_EQ(portraitPicture(), kDefaultProfilePicture) << "A is not the friend shown";
    ScriptedKit::postPictureEvent(facebook_events::kPhotoLoaded, "B");
    EXPECT_EQ(portraitPicture(), kit.pictureFile);
}

TEST_F(SocialRaceTest, TheTrophyShowsInsteadOfThePanelOutsideARaceThatCanRun) {
    struct Case {
        const char* label;
        int playType;
        bool open;
        std::vector<std::string> permissions;
    };
    // The full set of permissions, so that each case below departs from a race that can run in one
    // respect: the mode, the login or the right to publish.
    const std::vector<std::string> all{"public_profile", "user_friends", "publish_actions"};
    const Case cases[] = {
        {"hard mode", 2, true, all},
        {"time play", 0, true, all},
        {"no login", 1, false, all},
        {"no permission to publish", 1, true, {"public_profile", "user_friends"}},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        logIn(300);
        // These follow logIn() so that the case's own login state and permissions are the ones in
        // force when the game starts.
        kit.open_ = c.open;
        kit.permissions = c.permissions;
        // A friend is ahead of the player's 300 in every case, so an empty list cannot be what
        // hides the panel.
        kit.friendList = {profile("A", 900)};
        start(c.playType);
        EXPECT_TRUE(trophyShown());
        EXPECT_FALSE(panelShown());
        leaveByHomeButton();
    }
}

TEST_F(SocialRaceTest, FriendsFetchedDuringAGameRebuildTheFriendsToPass) {
    logIn(300);
    launch();
    start(kOnePlayer);
    EXPECT_TRUE(toBeat().empty());
    // The list has to be in the kit before the event is posted, since the event is what makes the
    // board rebuild its friends.
    kit.friendList = {profile("A", 900), profile("B", 500)};
    post(facebook_events::kFriendsFetched);
    EXPECT_EQ(toBeat(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(panelText(), "500");
}

// Two friends passed, then a fetch lands: in the middle of the second spin and after it. Each
// friend is passed once, with one glissando; the fetch keeps only friends still ahead.
TEST_F(SocialRaceTest, AFetchDuringAGameNeverBringsBackAFriendAlreadyPassed) {
    // scoreOne() has already let 0.2 seconds pass, so the fetch lands about 0.7 or 1.7 seconds
    // after the second overtaking square.
    for (double fetchAfter : {0.5, 1.5}) {
        SCOPED_TRACE(fetchAfter);
        resetGameState();
        logIn(300);
        kit.friendList = {profile("A", 900), profile("B", 500), profile("C", 400)};
        launch();
        start(kOnePlayer);
        ASSERT_EQ(toBeat(), (std::vector<std::string>{"A", "B", "C"}));
        forgetSounds();
        // 450 plus one square is 451, past C's 400 but short of B's 500. Later 600 plus one is
        // 601, past B and short of A's 900.
        GameLayer::pfinstance->arrangeScore(450);
        scoreOne(0);
        seconds(1.5);
        GameLayer::pfinstance->arrangeScore(600);
        scoreOne(1);
        seconds(fetchAfter);
        // The kit's list still holds B and C here, so the rebuild has to leave them out by the
        // progress made in this game.
        post(facebook_events::kFriendsFetched);
        seconds(3);
        // One more point after the fetch gives a friend wrongly put back the chance to be passed
        // again, which would show as a third sound.
        scoreOne(2);
        seconds(3);
        EXPECT_EQ(soundCount(kOvertakeSound), 2) << "C and B, once each";
        EXPECT_EQ(toBeat(), std::vector<std::string>{"A"});
        EXPECT_EQ(panelText(), "900");
        leaveByHomeButton();
    }
}

// --- sharing ------------------------------------------------------------------------------------

TEST_F(SocialRaceTest, SharingNeedsALoginThatMayPublish) {
    struct Case {
        const char* label;
        bool open;
        std::vector<std::string> permissions;
        const char* toast;
    };
    const Case cases[] = {
        {"no login", false, {"publish_actions"}, "Login FB first"},
        {"no permission", true, {"public_profile"}, "No permission to post scores"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kit.open_ = c.open;
        kit.permissions = c.permissions;
        // Clearing first makes the last toast read below one that this case produced.
        clearToasts();
        engine.notices().post("event_gamelayer_sharelink");
        EXPECT_EQ(toastTexts().back(), c.toast);
        EXPECT_EQ(lastToastColor(), (kiln::Rgb{255, 0, 0}));
    }
    EXPECT_TRUE(kit.shares.empty());
    EXPECT_TRUE(kit.feeds.empty());
}

TEST_F(SocialRaceTest, TheShareOrFeedDialogCarriesTheBestScoreAndItsAnswerShowsAsAToast) {
    struct Case {
        const char* label;
        bool shareDialog;
        int error;
        const char* toast;
        kiln::Rgb color;
    };
    const Case cases[] = {
        {"share succeeds", true, 0, "Share Succeed!", {0, 255, 0}},
        {"share fails", true, 7, "Share Failed!", {255, 0, 0}},
        {"feed succeeds", false, 0, "Share Succeed!", {0, 255, 0}},
        {"feed fails", false, 3, "Share Failed!", {255, 0, 0}},
    };
    logIn();
    launch();
    // Index 1 is the one-player best, the score that sharing quotes whatever the running game.
    record().setHighestScores(1, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kit.shareDialogPresentable = c.shareDialog;
        clearToasts();
        engine.notices().post("event_gamelayer_sharelink");
        if (c.shareDialog) {
            // The kit keeps the dialog's callback and the test plays the dialog's answer through
            // it, so the callback must exist before it is called. An error of 0 means success, any
            // other value in the table a failure.
            ASSERT_TRUE(kit.shareDone);
            EXPECT_EQ(kit.shares.back().link, HomeScene::kCommunityLink);
            EXPECT_EQ(kit.shares.back().description, "Best score is 700");
            kit.shareDone(1, c.error);
        } else {
            ASSERT_TRUE(kit.feedDone);
            EXPECT_EQ(kit.feeds.back(), "Best score is 700");
            kit.feedDone(c.error, c.error ? "" : "post-1");
        }
        EXPECT_EQ(toastTexts().back(), c.toast);
        EXPECT_EQ(lastToastColor(), c.color);
        // Dropping both callbacks makes the next case prove that it opened a dialog itself, not
        // find one left from this case.
        kit.shareDone = nullptr;
        kit.feedDone = nullptr;
    }
}

TEST_F(SocialRaceTest, TheGameOverDialogsShareButtonSharesTheBestScore) {
    logIn();
    launch();
    start(kOnePlayer);
    endByBlockedBoard();
    seconds(0.7);
    tapWidget(dialogWidget(GameOverLayer::sharedSettingsLayer(), "Button_share"));
    ASSERT_EQ(kit.shares.size(), 1u);
    // The expected text is built from the record because this test sets no best score of its own.
    EXPECT_EQ(kit.shares[0].description,
              "Best score is " + std::to_string(record().highestScores[1]));
}

// --- the login and the one-player best ----------------------------------------------------------

TEST_F(SocialRaceTest, ALoginThatMayPublishNeverLowersTheBestScoreAndPostsTheHigherOne) {
    struct Case {
        const char* label;
        std::int32_t stored;
        std::int64_t network;
        std::int32_t best;
    };
    // The result is the higher of the two scores, held to the record's 32-bit range. 2147483648 +
    // 5 has to become INT_MAX; plainly narrowed it would turn into -2147483643 and lose to the
    // stored 300.
    const Case cases[] = {
        {"stored best higher", 700, 400, 700},
        {"network score higher", 300, 400, 400},
        {"network score beyond the record's range", 300, 2147483648LL + 5, INT_MAX},
        {"negative network score", 50, -20, 50},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        record().setHighestScores(1, c.stored);
        // The login comes first with no profile known, so the network's score can enter only
        // through the second event, once the scores are fetched.
        kit.player.reset();
        kit.open_ = true;
        kit.userFetches = kit.scoreFetches = 0;
        kit.postedScores.clear();
        post(facebook_events::kLoginStatusChanged);
        EXPECT_EQ(record().highestScores[1], c.stored) << "the best holds while scores load";
        EXPECT_EQ(kit.postedScores, std::vector<std::int64_t>{c.stored});
        EXPECT_EQ(kit.userFetches, 1);
        EXPECT_EQ(kit.scoreFetches, 1);
        kit.player = profile("p1", c.network);
        post(facebook_events::kScoresFetched);
        EXPECT_EQ(record().highestScores[1], c.best);
        EXPECT_EQ(storedRecord(store()).highestScores[1], c.best) << "and it is saved";
    }
}

// The carousel's front card is one player at launch; a login finishing during a game of another
// mode (a resumed one, say) must not turn that game into a one-player game.
TEST_F(SocialRaceTest, ALoginOrScoresFetchedDuringAGameKeepTheGamesMode) {
    struct Case {
        const char* label;
        int playType;
        const char* event;
    };
    const Case cases[] = {
        {"login during hard mode", 2, facebook_events::kLoginStatusChanged},
        {"scores during hard mode", 2, facebook_events::kScoresFetched},
        {"scores during time play", 0, facebook_events::kScoresFetched},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        start(c.playType);
        scoreOne(0);
        // The login arrives after the first square, with the game already under way in the case's
        // mode.
        logIn(300);
        kit.open_ = true;
        post(c.event);
        EXPECT_EQ(record().playType, c.playType);
        // A second square after the event makes the board save again, so the stored mode shows
        // what the event left behind. The saved value is the play type plus one: 3 for hard mode,
        // 1 for time play.
        scoreOne(1);
        EXPECT_EQ(storedRecord(store()).gamePlayType, c.playType + 1) << "the saved game's mode";
        EXPECT_EQ(record().highestScores[1], 300) << "the network's best is still taken";
        leaveByHomeButton();
        EXPECT_EQ(record().playType, HomeScene::instance()->mainLayer().frontPlayType())
            << "back on the menu, the mode follows the front card again";
        // Back to zero, so that the next case's 300 has to come from the network again.
        record().setHighestScores(1, 0);
    }
}

TEST_F(SocialRaceTest, ScoresFetchedWithoutThePublishPermissionChangeNothing) {
    launch();
    record().setHighestScores(1, 120);
    // Writing first clears the dirty mark, so a mark found after the event could come only from
    // the event.
    record().write();
    kit.open_ = true;
    kit.permissions = {"public_profile"};
    // 9000 would easily beat the stored 120, which leaves the absent permission as the reason the
    // best stays.
    kit.player = profile("p1", 9000);
    post(facebook_events::kScoresFetched);
    EXPECT_EQ(record().highestScores[1], 120);
    EXPECT_FALSE(record().isDirty());
}

}  // namespace
}  // namespace quorvex::testing
