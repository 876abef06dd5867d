// The friends screen and the main menu's social buttons, driven by injected touches and kit events.
#include "screens/FacebookLayer.h"

// standard library
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// libraries
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

// game
#include "screens/MainTurnLayer.h"

// tests
#include "SocialFixture.h"

namespace quorvex::testing {
namespace {

// Drives the friends screen from the main menu: the kit is given a login, friends and pictures,
// the avatar button opens the screen, and taps on its rows and buttons are checked through what
// they asked of the kit and which toasts appeared. The last part writes picture files to disk and
// checks which of them reach a portrait. Opening and closing are animated, so the tests wait half
// a second before they look for the screen or for its absence. Only one screen is reachable at a
// time, through FacebookLayer::sharedSettingsLayer(), so a loop that opens it again closes it
// first.
constexpr kiln::Rgb kBlue{0, 0, 255}, kRed{255, 0, 0};

// Finds widgets by name or by row each time they are needed and keeps no pointers to them, since
// the screen is removed and built again between cases.
class SocialScreenTest : public SocialTest {
  protected:
    MainTurnLayer& menu() { return HomeScene::instance()->mainLayer(); }
    static kiln::Button* menuButton(const char* name) {
        return static_cast<kiln::Button*>(MainTurnLayer::_layer->childByName(name));
    }
    // Opens the screen from the main menu's avatar (shown for the login as it is now) and lets it
    // slide in.
    FacebookLayer* openScreen() {
        // The avatar button is hidden while there is no login, so the menu has to look at the kit
        // again before the tap.
        menu().updateFacebookBtns();
        tapWidget(menuButton("Button_avatar"));
        seconds(0.5);
        return FacebookLayer::sharedSettingsLayer();
    }
    // Needs the screen to be open: once it has been closed, sharedSettingsLayer() is null. The
    // same holds for row() and tapRow().
    static kiln::Button* screenButton(const char* name) {
        return static_cast<kiln::Button*>(FacebookLayer::sharedSettingsLayer()->childByName(name));
    }
    static RequestCell* row(std::size_t index) {
        return static_cast<RequestCell*>(
            FacebookLayer::sharedSettingsLayer()->table()->cellAtIndex(index));
    }
    void tapRow(std::size_t index) {
        // The tap goes to the cell's background, the part of the row that takes the touch; the two
        // frames let the table act on it.
        tapWidget(row(index)->background());
        frames(2);
    }
};

TEST_F(SocialScreenTest, TheConnectButtonAsksForTheLoginAndAnOpenLoginShowsTheAvatarButton) {
    launch();
    EXPECT_TRUE(menuButton("Button_connect")->isShownInTree());
    EXPECT_FALSE(menuButton("Button_avatar")->isShownInTree());
    tapWidget(menuButton("Button_connect"));
    ASSERT_EQ(kit.opens, 1);
    EXPECT_EQ(kit.openPermissions[0], std::vector<std::string>{kAllPermissions});
    // Asking for the login must not open the friends screen; that is left to the avatar button.
    EXPECT_EQ(FacebookLayer::sharedSettingsLayer(), nullptr);

    logIn();
    // The buttons change places on this event, without a call to updateFacebookBtns from the test.
    post(facebook_events::kLoginStatusChanged);
    EXPECT_FALSE(menuButton("Button_connect")->isShownInTree());
    EXPECT_TRUE(menuButton("Button_avatar")->isShownInTree());
}

TEST_F(SocialScreenTest, TheAvatarOpensTheScreenOverTheMenuWithTheTableBestFirst) {
    logIn(250);
    // f3 ties with the player at 250. The expected order is f2 (900), f3, p1, f1 (100), so the
    // sort has to be stable with the player placed after the friends.
    kit.friendList = {profile("f1", 100, "Bo"), profile("f2", 900, "Cy"), profile("f3", 250, "Di")};
    kit.storedPictures = {"f2"};
    launch();
    FacebookLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->parent(), MainTurnLayer::_layer);
    EXPECT_EQ(screen->localZOrder(), 116);
    EXPECT_EQ(screen->tag(), 202);
    EXPECT_EQ(screen->position(), kiln::Point(0, 0)) << "slid in";
    EXPECT_TRUE(FacebookLayer::m_bPlayAchieve);
    EXPECT_EQ(kit.userFetches, 1) << "the avatar button also fetches the player's details";
    EXPECT_EQ(kit.friendFetches, 1);

    std::vector<std::string> ids;
    for (const FacebookProfile& p : FacebookLayer::fsortedFriends) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"f2", "f3", "p1", "f1"}))
        << "ties keep the kit's order; the player is in the table";
    EXPECT_EQ(row(0)->portrait()->texture()->name(), kit.pictureFile);
    EXPECT_EQ(row(1)->portrait()->texture()->name(), kDefaultProfilePicture);
    // f2's picture is stored and shows at once. f3's is not, so its row shows the default and asks
    // for a download through the cells' own list, separate from the one used for the panel and the
    // menu.
    EXPECT_NE(std::find(kit.cellDownloads.begin(), kit.cellDownloads.end(), "f3"),
              kit.cellDownloads.end());

    // Stored before the event is posted, because the row looks the picture up when the event
    // arrives.
    kit.storedPictures.insert("f3");
    ScriptedKit::postPictureEvent(facebook_events::kPhotoCellLoaded, "f3");
    EXPECT_EQ(row(1)->portrait()->texture()->name(), kit.pictureFile);
}

TEST_F(SocialScreenTest, NamesOfTwentyBytesShowWholeLongerOnesGiveWayToTheFirstName) {
    struct Case {
        const char* label;
        std::string name;
        std::string shown;
    };
    // The limit counts bytes, not letters: seven letters of three bytes make 21 and give way to
    // the first name, just like 21 plain characters.
    const Case cases[] = {
        {"20 bytes", "Annabel Leigh-Moore!", "Annabel Leigh-Moore!"},
        {"21 bytes", "Annabel Leigh-Moore!!", "Ann"},
        {"7 letters of 3 bytes",
         "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\xE5\xA4\xA7\xE4\xBA\xBA"
         "\xE7\x89\xA9\xE5\x95\x8A",
         "Ann"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kit.open_ = true;
        kit.player = profile("p1", 10, c.name, "Ann");
        FacebookLayer* screen = openScreen();
        EXPECT_EQ(screen->greeting()->text(), c.shown);
        EXPECT_EQ(row(0)->nameLabel()->text(), c.shown);
        tapWidget(screenButton("Button_back"));
        seconds(0.5);
        // Fatal, because the next case would otherwise read the old screen's greeting and rows.
        ASSERT_EQ(FacebookLayer::sharedSettingsLayer(), nullptr) << "the back button removes it";
    }
}

TEST_F(SocialScreenTest, WithoutACachedPlayerTheGreetingIsDashesAndEveryRowIsAFriend) {
    kit.open_ = true;
    kit.friendList = {profile("f1", 5)};
    launch();
    FacebookLayer* screen = openScreen();
    EXPECT_EQ(screen->greeting()->text(), "-------");
    EXPECT_TRUE(screen->avatar()->isVisible());
    EXPECT_EQ(screen->avatar()->texture()->name(), kDefaultProfilePicture);
    // With no player to compare with, the row must not be taken for the player's own: it is blue,
    // can be tapped, and sends the message meant for a friend who is not behind.
    EXPECT_EQ(row(0)->scoreLabel()->textColor(), kBlue);
    tapRow(0);
    ASSERT_EQ(kit.requests.size(), 1u);
    EXPECT_EQ(kit.requests[0].params.message, "I will beat you soon!");
}

TEST_F(SocialScreenTest, RowsAreRedForThePlayerBlueForFriendsAndAFriendsRowSendsATaunt) {
    struct Case {
        const char* label;
        std::int64_t friendScore;
        const char* message;
    };
    // Only a friend strictly below the player's 250 gets the winning message; a tie at 250 counts
    // as not yet beaten.
    const Case cases[] = {
        {"a friend below the player", 100, "Ha Ha! I win!"},
        {"a friend level with the player", 250, "I will beat you soon!"},
        {"a friend above the player", 400, "I will beat you soon!"},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        logIn(250);
        kit.friendList = {profile("f1", c.friendScore)};
        kit.requests.clear();
        openScreen();
        // best first; the kit lists a friend level with the player before the player
        const std::size_t own = c.friendScore >= 250 ? 1 : 0, other = 1 - own;
        EXPECT_EQ(row(own)->userId(), "p1");
        EXPECT_EQ(row(own)->nameLabel()->textColor(), kRed);
        EXPECT_EQ(row(other)->scoreLabel()->textColor(), kBlue);

        tapRow(own);
        // Checked before the friend's row is tapped. The count of exactly one below then belongs
        // to that tap alone.
        EXPECT_TRUE(kit.requests.empty()) << "the player's own row does nothing";
        tapRow(other);
        ASSERT_EQ(kit.requests.size(), 1u);
        const FacebookKit::RequestParams& sent = kit.requests[0].params;
        EXPECT_EQ(sent.title, "Quorvex");
        EXPECT_EQ(sent.message, c.message);
        EXPECT_EQ(sent.actionType, "turn");
        EXPECT_EQ(sent.recipient, "f1");
        tapWidget(screenButton("Button_back"));
        seconds(0.5);
    }
}

TEST_F(SocialScreenTest, InvitationsAndTauntsReportTheirAnswerAsAToast) {
    struct Case {
        const char* label;
        int error;
        const char* requestId;
        const char* toast;
        kiln::Rgb color;
    };
    // Success takes both an error of 0 and a request identifier. The third case has no error but
    // an empty identifier, and has to be reported as a failure.
    const Case cases[] = {
        {"sent", 0, "req-1", "Invite friends sent!", {0, 255, 0}},
        {"refused", 1, "", "Invite friends failed!", kRed},
        {"no identifier", 0, "", "Invite friends failed!", kRed},
    };
    logIn();
    launch();
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kit.requests.clear();
        tapWidget(screenButton("Button_invite"));
        ASSERT_EQ(kit.requests.size(), 1u);
        EXPECT_EQ(kit.requests[0].params.message, "I am the best and you can never beat me!");
        EXPECT_EQ(kit.requests[0].params.filters, "app_non_users");
        EXPECT_EQ(kit.requests[0].params.appId, "test-app");
        clearToasts();
        // The kit only keeps the request, so the test itself gives the answer. The toasts were
        // cleared after the tap, which leaves this answer's toast as the one found.
        kit.requests[0].done(c.error, c.requestId, {});
        EXPECT_EQ(toastTexts().back(), c.toast);
        EXPECT_EQ(lastToastColor(), c.color);
    }
}

TEST_F(SocialScreenTest, TheShareButtonSharesTheBestScore) {
    logIn();
    launch();
    // Index 1 is the one-player best, the score that the share text carries.
    record().setHighestScores(1, 42);
    openScreen();
    tapWidget(screenButton("Button_share"));
    ASSERT_EQ(kit.shares.size(), 1u);
    EXPECT_EQ(kit.shares[0].description, "Best score is 42");
}

TEST_F(SocialScreenTest, LogoutClosesTheLoginSlidesTheScreenOutAndBringsBackTheConnectButton) {
    logIn();
    launch();
    menu().updateFacebookBtns();
    FacebookLayer* screen = openScreen();
    tapWidget(screenButton("Button_logout"));
    EXPECT_EQ(kit.closes, 1);
    EXPECT_TRUE(menuButton("Button_connect")->isShownInTree());
    EXPECT_FALSE(menuButton("Button_avatar")->isShownInTree());
    // Partway through the slide the screen still exists and can be asked for its position. After
    // the remaining 0.3 seconds it is looked up by the shared pointer and by tag 202, because
    // `screen` may no longer be valid.
    seconds(0.2);
    EXPECT_LT(screen->position().x, 0.f) << "sliding out";
    seconds(0.3);
    EXPECT_EQ(FacebookLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(MainTurnLayer::_layer->childByTag(202), nullptr);
}

TEST_F(SocialScreenTest, TheScreenTakesEveryTouchSoTheCarouselBeneathDoesNotTurn) {
    logIn();
    kit.friendList = {};
    launch();
    openScreen();
    const int front = menu().frontPlayType();
    const kiln::Point start{200, 400}, end{700, 400};
    engine.input().touchBegan(0, start);
    // Ten steps of 50 units with a frame after each make a real drag across the menu, not a jump
    // that the carousel might take for a tap.
    for (int k = 1; k <= 10; ++k) {
        engine.input().touchMoved(0, start + (end - start) * (k / 10.f));
        frames(1);
    }
    engine.input().touchEnded(0, end);
    seconds(0.5);
    EXPECT_EQ(menu().frontPlayType(), front);
}

TEST_F(SocialScreenTest, AStoredPlayerPictureReachesTheMenusAvatarWhenItArrives) {
    logIn();
    launch();
    post(facebook_events::kUserDetailFetched);
    // The player's details arrive without a stored picture, which makes the menu ask for one. The
    // picture is stored only afterwards, so the avatar can change only on the second event.
    EXPECT_EQ(kit.downloads, std::vector<std::string>{"p1"});
    kit.storedPictures = {"p1"};
    ScriptedKit::postPictureEvent(facebook_events::kPhotoLoaded, "p1");
    EXPECT_EQ(menu().avatar()->texture()->name(), kit.pictureFile);
    // The bounding box includes the scale, so this holds only if a picture of another size is
    // scaled to the default one's width.
    EXPECT_FLOAT_EQ(menu().avatar()->boundingBox().size.width, defaultProfilePictureWidth())
        << "the stored picture covers the avatar button as the default one does";
}

// --- pictures from outside ----------------------------------------------------------------------

// A PNG of that size, whole, in one flat colour (a few kilobytes even when large).
void writePng(const std::filesystem::path& file, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // A failed ASSERT leaves only this helper, which therefore has to return void; the test that
    // called it carries on with the failure recorded.
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
    ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0);
    SDL_FreeSurface(surface);
}

// A PNG that is nothing but a header claiming that size: a few bytes, no pixels.
void writePngHeader(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    // A PNG chunk is the data's length, the type, the data and a checksum. The length counts the
    // data alone, while the checksum covers type and data. Keeping the checksum right means that a
    // reader cannot turn the file down for a damaged chunk before it sees the size.
    auto chunk = [](std::string type, std::string data) {
        std::string out;
        for (std::uint32_t v : {static_cast<std::uint32_t>(data.size())})
            for (int k = 3; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
        const std::string body = type + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        out += body;
        for (int k = 3; k >= 0; --k) out += static_cast<char>((crc >> (8 * k)) & 0xFF);
        return out;
    };
    std::string ihdr;
    // PNG numbers are big-endian, so the highest byte goes first: 50000 becomes 00 00 C3 50.
    for (std::uint32_t v : {width, height})
        for (int k = 3; k >= 0; --k) ihdr += static_cast<char>((v >> (8 * k)) & 0xFF);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything tries to load it.
    std::ofstream(file, std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", ihdr) << chunk("IEND", "");
}

// Counts lines, not occurrences: a message that names the file twice on one line still counts
// once.
int linesHolding(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(part) != line.npos;
    return count;
}

TEST_F(SocialScreenTest, AStoredPictureLargerThanAPortraitIsRefusedBeforeDecodingAndNamedOnce) {
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> write;
        bool shown;
    };
    // The limit is 1024 on each side and not an area: 1025 x 16 and 16 x 1200 have far fewer
    // pixels than 1024 x 1024 and are still refused. Decoded at four bytes a pixel, 50000 x 50000
    // would need 10 000 000 000 bytes, so the header alone has to decide.
    const Case cases[] = {
        {"1024 x 1024", [](const auto& f) { writePng(f, 1024, 1024); }, true},
        {"1025 wide", [](const auto& f) { writePng(f, 1025, 16); }, false},
        {"1200 high", [](const auto& f) { writePng(f, 16, 1200); }, false},
        {"a header claiming 50000 x 50000", [](const auto& f) { writePngHeader(f, 50000, 50000); },
         false},
        {"a header claiming 0 x 0", [](const auto& f) { writePngHeader(f, 0, 0); }, false},
        {"not a picture", [](const auto& f) { std::ofstream(f) << "GIF89a not really"; }, false},
    };
    logIn(250);
    // At 900 against the player's 250, this friend takes row 0, the row whose portrait is checked
    // below.
    kit.friendList = {profile("f1", 900, "Bo")};
    kit.storedPictures = {"f1"};
    launch();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new file name for each case keeps a picture loaded, or a refusal reported, under an
        // earlier name from deciding this one.
        kit.pictureFile = (dataDir / ("picture-" + std::to_string(n++) + ".png")).string();
        c.write(kit.pictureFile);
        ::testing::internal::CaptureStderr();
        // The second visit asks for the same file again. A refused picture must fall back to the
        // default both times but be named in the error output only once.
        for (int visit = 0; visit < 2; ++visit) {
            openScreen();
            EXPECT_EQ(row(0)->portrait()->texture()->name(),
                      c.shown ? kit.pictureFile : kDefaultProfilePicture);
            tapWidget(screenButton("Button_back"));
            seconds(0.5);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesHolding(err, kit.pictureFile), c.shown ? 0 : 1) << err;
    }
}

}  // namespace
}  // namespace quorvex::testing
