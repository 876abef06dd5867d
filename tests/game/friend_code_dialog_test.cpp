// The befriending dialog and the friends screen's add button, driven by injected touches, typed
// text and a scripted kit: what the field keeps, what is sent, and the words of every answer.
#include "screens/FriendCodeLayer.h"

// standard library
#include <string>
#include <vector>

// game
#include "data/FriendTexts.h"
#include "screens/FacebookLayer.h"
#include "screens/MainTurnLayer.h"
#include "services/FriendCode.h"

// tests
#include "SocialFixture.h"

namespace quorvex::testing {
namespace {

constexpr const char* kOwnCode = "JZU6WHE3";
constexpr kiln::Rgb kGreen{0, 255, 0}, kRed{255, 0, 0};

class FriendCodeDialogTest : public SocialTest {
  protected:
    // A login with a friend code, the menu shown and the dialog opened over it.
    FriendCodeLayer* openDialog(std::string code = kOwnCode) {
        logIn();
        kit.code = std::move(code);
        launch();
        FriendCodeLayer* dialog = FriendCodeLayer::open(nullptr);
        frames(2);
        return dialog;
    }
    static kiln::Button* button(const char* name) {
        return static_cast<kiln::Button*>(
            FriendCodeLayer::sharedSettingsLayer()->children()[0]->childByName(name));
    }
    // Touches the field and types, as a keyboard would.
    void typeIn(FriendCodeLayer* dialog, const std::string& text) {
        tapWidget(dialog->field());
        engine.input().textTyped(text);
    }
};

struct Typed {
    const char* name;
    const char* text;
    const char* kept;
    const char* message;  // the line under the field, in English; "" for none
};

class FriendCodeTypingTest : public FriendCodeDialogTest,
                             public ::testing::WithParamInterface<Typed> {};

TEST_P(FriendCodeTypingTest, TheFieldKeepsCodeCharactersAndSaysWhyOthersWereRefused) {
    FriendCodeLayer* dialog = openDialog();
    typeIn(dialog, GetParam().text);
    EXPECT_EQ(dialog->field()->text(), GetParam().kept);
    EXPECT_EQ(dialog->messageLabel()->text(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FriendCodeTypingTest,
    ::testing::Values(Typed{"LowerCaseIsUpperCased", "k7qx2m9a", "K7QX2M9A", ""},
                      Typed{"SpacesAndDashesGoQuietly", "K7QX 2M9-A", "K7QX2M9A", ""},
                      Typed{"LookAlikesAreRefused", "K7O0", "K7", "Codes have no 0, O, 1 or I"},
                      Typed{"OneAndLowerIAreLookAlikesToo", "1i", "", "Codes have no 0, O, 1 or I"},
                      Typed{"OtherCharactersAreRefused", "K7é!", "K7",
                            "Codes hold only letters and the digits 2 to 9"},
                      Typed{"NoMoreThanACode", "ABCDEFGHJKLM", "ABCDEFGH", ""}),
    [](const ::testing::TestParamInfo<Typed>& param) { return std::string(param.param.name); });

TEST_F(FriendCodeDialogTest, ItShowsThePlayersOwnCodeAndCopiesItAndItsLink) {
    FriendCodeLayer* dialog = openDialog();
    EXPECT_EQ(dialog->codeLabel()->text(), kOwnCode);
    std::vector<std::string> clipboard;
    engine.device().setClipboardWriter([&](std::string_view text) {
        clipboard.emplace_back(text);
        return true;
    });
    tapWidget(button("Button_copy_code"));
    tapWidget(button("Button_copy_link"));
    EXPECT_EQ(clipboard, (std::vector<std::string>{kOwnCode, friendLink(kOwnCode)}));
    const std::vector<std::string> toasts = toastTexts();
    ASSERT_GE(toasts.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(toasts.end() - 2, toasts.end()),
              (std::vector<std::string>{"Copied", "Copied"}));

    clearToasts();
    engine.device().setClipboardWriter([](std::string_view) { return false; });
    tapWidget(button("Button_copy_code"));
    EXPECT_EQ(toastTexts().back(), "The clipboard cannot be used");
    EXPECT_EQ(lastToastColor(), kRed);
}

TEST_F(FriendCodeDialogTest, WithoutACodeItSaysFriendsNeedTheOnlineGameAndCopiesNothing) {
    FriendCodeLayer* dialog = openDialog("");
    EXPECT_EQ(dialog->codeLabel()->text(), "Friends are only in the online game");
    EXPECT_FALSE(button("Button_copy_code")->isEnabled());
    EXPECT_FALSE(button("Button_copy_link")->isEnabled());
}

TEST_F(FriendCodeDialogTest, ACodeTheNetworkGivesLaterShowsWhenItComes) {
    FriendCodeLayer* dialog = openDialog("");
    kit.code = kOwnCode;  // the sign-in has answered
    seconds(0.6);
    EXPECT_EQ(dialog->codeLabel()->text(), kOwnCode);
    EXPECT_TRUE(button("Button_copy_code")->isEnabled());
}

struct Link {
    const char* name;
    const char* code;
    bool asked;
};

class FriendLinkTest : public FriendCodeDialogTest, public ::testing::WithParamInterface<Link> {};

// The link's code is asked about, never sent by itself; a bad one is refused in words.
TEST_P(FriendLinkTest, ALinksCodeIsAskedAboutOrRefused) {
    logIn();
    kit.code = kOwnCode;
    launch();
    clearToasts();
    FriendCodeLayer::askAboutLink(GetParam().code);
    frames(2);
    EXPECT_TRUE(kit.addedCodes.empty());
    FriendCodeLayer* dialog = FriendCodeLayer::sharedSettingsLayer();
    if (!GetParam().asked) {
        EXPECT_EQ(dialog, nullptr);
        ASSERT_FALSE(toastTexts().empty());
        EXPECT_EQ(toastTexts().back(), "The link's friend code is not valid");
        return;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Add the player with the code K7QX2M9A as a friend?");
    tapWidget(button("Button_add_friend"));
    EXPECT_EQ(kit.addedCodes, std::vector<std::string>{"K7QX2M9A"});
}

INSTANTIATE_TEST_SUITE_P(
    Links, FriendLinkTest,
    ::testing::Values(Link{"Code", "K7QX2M9A", true}, Link{"LowerCase", "k7qx2m9a", true},
                      Link{"LookAlike", "K7QX2M90", false}, Link{"Short", "K7QX", false},
                      Link{"Long", "K7QX2M9AB", false}, Link{"Empty", "", false},
                      Link{"Script", "<b>K7QX</b>", false}),
    [](const ::testing::TestParamInfo<Link>& param) { return std::string(param.param.name); });

TEST_F(FriendCodeDialogTest, NotNowForgetsTheLinksCode) {
    logIn();
    kit.code = kOwnCode;
    launch();
    FriendCodeLayer::askAboutLink("K7QX2M9A");
    frames(2);
    EXPECT_EQ(button("Button_friend_close")->titleText(), "Not now");
    tapWidget(button("Button_friend_close"));
    frames(2);
    EXPECT_EQ(FriendCodeLayer::sharedSettingsLayer(), nullptr);
    EXPECT_TRUE(kit.addedCodes.empty());
}

TEST_F(FriendCodeDialogTest, AShortCodeIsRefusedBeforeAnythingIsSent) {
    FriendCodeLayer* dialog = openDialog();
    typeIn(dialog, "K7QX");
    tapWidget(button("Button_add_friend"));
    EXPECT_TRUE(kit.addedCodes.empty());
    EXPECT_EQ(dialog->messageLabel()->text(), "A code has 8 characters");
}

TEST_F(FriendCodeDialogTest, EnterSendsTheCodeOnceUntilTheAnswerComes) {
    FriendCodeLayer* dialog = openDialog();
    typeIn(dialog, "k7qx2m9a");
    engine.input().keyPressed(kiln::Key::Enter);
    engine.input().keyPressed(kiln::Key::Enter);  // again while the first is on its way
    tapWidget(button("Button_add_friend"));
    EXPECT_EQ(kit.addedCodes, std::vector<std::string>{"K7QX2M9A"});
    EXPECT_TRUE(dialog->isSending());
    kit.addDone(FriendAdded::Added);
    EXPECT_FALSE(dialog->isSending());
    EXPECT_EQ(dialog->field()->text(), "") << "ready for the next friend";
    tapWidget(dialog->field());
    engine.input().textTyped("ABCDEFGH");
    tapWidget(button("Button_add_friend"));
    EXPECT_EQ(kit.addedCodes.size(), 2u);
}

struct Answer {
    FriendAdded outcome;
    const char* toast;
    kiln::Rgb color;
};

class FriendCodeAnswerTest : public FriendCodeDialogTest,
                             public ::testing::WithParamInterface<Answer> {};

TEST_P(FriendCodeAnswerTest, EveryAnswerIsToldInThePlayersWords) {
    FriendCodeLayer* dialog = openDialog();
    typeIn(dialog, "K7QX2M9A");
    tapWidget(button("Button_add_friend"));
    clearToasts();
    ASSERT_TRUE(kit.addDone);
    kit.addDone(GetParam().outcome);
    ASSERT_FALSE(toastTexts().empty());
    EXPECT_EQ(toastTexts().back(), GetParam().toast);
    EXPECT_EQ(lastToastColor(), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FriendCodeAnswerTest,
    ::testing::Values(Answer{FriendAdded::Added, "Friend added!", kGreen},
                      Answer{FriendAdded::AlreadyFriends, "You are friends already", kRed},
                      Answer{FriendAdded::UnknownCode, "No player has that code", kRed},
                      Answer{FriendAdded::OwnCode, "That is your own code", kRed},
                      Answer{FriendAdded::Unreachable, "The service cannot be reached", kRed}));

TEST_F(FriendCodeDialogTest, AnAnswerAfterTheDialogClosedIsStillToldAndHarmless) {
    FriendCodeLayer* dialog = openDialog();
    typeIn(dialog, "K7QX2M9A");
    tapWidget(button("Button_add_friend"));
    tapWidget(button("Button_friend_close"));
    frames(2);
    ASSERT_EQ(FriendCodeLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(engine.input().textFocus(), nullptr) << "the keyboard went with the field";
    clearToasts();
    kit.addDone(FriendAdded::UnknownCode);
    ASSERT_FALSE(toastTexts().empty());
    EXPECT_EQ(toastTexts().back(), "No player has that code");
}

TEST_F(FriendCodeDialogTest, TheBackKeyClosesTheDialogAndNothingBeneath) {
    openDialog();
    engine.input().keyPressed(kiln::Key::Back);
    engine.input().keyReleased(kiln::Key::Back);
    frames(2);
    EXPECT_EQ(FriendCodeLayer::sharedSettingsLayer(), nullptr);
    EXPECT_NE(MainTurnLayer::_layer, nullptr);
    EXPECT_TRUE(MainTurnLayer::_layer->isRunning()) << "the game did not end";
}

// The friends screen's add button: befriending by code where the kit has codes, an invitation
// where it has none; and the empty list says how to add a friend.
class FriendsScreenAddTest : public FriendCodeDialogTest {
  protected:
    FacebookLayer* openScreen() {
        launch();
        HomeScene::instance()->mainLayer().updateFacebookBtns();
        tapWidget(MainTurnLayer::_layer->childByName("Button_avatar"));
        seconds(0.5);
        return FacebookLayer::sharedSettingsLayer();
    }
};

TEST_F(FriendsScreenAddTest, WithCodesTheAddButtonOpensTheDialogAndAnAddedFriendShows) {
    logIn();
    kit.code = kOwnCode;
    FacebookLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->emptyNote()->isShownInTree());
    EXPECT_EQ(screen->emptyNote()->text(), "No friends yet: tap Add a friend and enter their code");
    tapWidget(screen->childByName("Button_invite"));
    FriendCodeLayer* dialog = FriendCodeLayer::sharedSettingsLayer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(kit.requests.empty()) << "no invitation";

    typeIn(dialog, "K7QX2M9A");
    tapWidget(dialog->children()[0]->childByName("Button_add_friend"));
    kit.friendList = {profile("f1", 100, "Bo")};
    kit.addDone(FriendAdded::Added);
    post(facebook_events::kFriendsFetched);
    EXPECT_EQ(FacebookLayer::fsortedFriends.size(), 2u);
    EXPECT_FALSE(screen->emptyNote()->isShownInTree());
}

TEST_F(FriendsScreenAddTest, WithoutCodesTheAddButtonInvitesAsBefore) {
    logIn();
    kit.friendList = {profile("f1", 100, "Bo")};
    FacebookLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->emptyNote()->isShownInTree());
    tapWidget(screen->childByName("Button_invite"));
    EXPECT_EQ(FriendCodeLayer::sharedSettingsLayer(), nullptr);
    ASSERT_EQ(kit.requests.size(), 1u);
    EXPECT_EQ(kit.requests[0].params.filters, "app_non_users");
}

}  // namespace
}  // namespace quorvex::testing
