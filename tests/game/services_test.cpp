// Sound switch, leaderboard messages and score reports as the host receives them.
#include "data/MusicSound.h"
#include "services/AdverHelper.h"
#include "services/AndroidGPG.h"
#include "services/HostBridge.h"

// standard library
#include <string>
#include <vector>

// game
#include "data/NonVolSettings.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Registers itself as the bridge's channel for as long as it lives and sets the channel back to
// null when destroyed, so the bridge keeps no pointer to a recorder that is gone. Messages stay in
// arrival order, and the tests below rely on that when they index them.
struct HostRecorder : HostChannel {
    HostRecorder() { HostBridge::setChannel(this); }
    ~HostRecorder() override { HostBridge::setChannel(nullptr); }
    void receive(const std::string& m) override { messages.push_back(m); }
    std::vector<std::string> messages;
};

class ServicesTest : public GameTest {
  protected:
    ServicesTest() {
        // The engine takes ownership of the player, so the plain pointer has to be taken before
        // the move. It is for looking only: the engine decides how long the recorder lives.
        auto player = std::make_unique<kiln::SoundRecorder>();
        sounds = player.get();
        engine.setSoundPlayer(std::move(player));
        NonVolSettings::getInstance()->read();
    }
    kiln::SoundRecorder* sounds;
    HostRecorder host;
};

TEST_F(ServicesTest, TheSoundSwitchIsReadAtEveryCall) {
    MusicSound* music = MusicSound::getInstance();
    NonVolSettings* settings = NonVolSettings::getInstance();
    // The switch is off for every nonzero value tried here, negative ones included, and on at 0,
    // the reverse of what the setter's name suggests. Preloads are held back as well as plays.
    for (int off : {1, 2, -1}) {
        settings->setVoiceEnable(off);
        music->playPreload("computer-mouse-click-01.mp3");
        music->playSound("magic-chime-01.mp3", false);
    }
    EXPECT_TRUE(sounds->requests().empty());
    EXPECT_TRUE(sounds->preloads().empty());
    settings->setVoiceEnable(0);
    // The same MusicSound object plays as soon as the field is 0 again, so it keeps no copy of the
    // switch. A single request also shows that the three silenced calls were dropped, not queued.
    music->playSound("magic-chime-01.mp3", false);
    ASSERT_EQ(sounds->requests().size(), 1u);
    EXPECT_EQ(sounds->requests()[0],
              (kiln::SoundRequest{"magic-chime-01.mp3", false, 1.0f, 0.0f, 1.0f, 1}));
}

TEST_F(ServicesTest, LeaderboardRequestsBecomeBridgeMessages) {
    AndroidGPG* gpg = AndroidGPG::sharedSettingsLayer();
    EXPECT_EQ(gpg, AndroidGPG::sharedSettingsLayer());
    gpg->login();
    gpg->showLeaderboard();
    gpg->rateApp();
    gpg->reportScores(1, 1234);
    gpg->reportScores(5, 0xFFFFFFFFu);
    // Six calls give five messages: index 6 sends nothing, while index 5 is still reported as the
    // last message.
    gpg->reportScores(6, 1);
    ASSERT_EQ(host.messages.size(), 5u);
    EXPECT_EQ(
        host.messages[0],
        R"({"calling_method_name":"NDKlogin","calling_method_params":{"NDKlogin_enable_dic_key":"NDKlogin_enable_dic"}})");
    EXPECT_EQ(
        host.messages[1],
        R"({"calling_method_name":"NDKshowLeaderboard","calling_method_params":{"NDKshowLeaderboard_enable_dic_key":"NDKshowLeaderboard"}})");
    EXPECT_EQ(
        host.messages[2],
        R"({"calling_method_name":"NDKrateapp","calling_method_params":{"NDKrateapp_key":"NDKrateapp"}})");
    EXPECT_EQ(
        host.messages[3],
        std::string(
            R"({"calling_method_name":"NDKupdateLeaderboard","calling_method_params":{"NDKupdateLeaderboard_id":")") +
            AndroidGPG::leaderboardID[1] + R"(","NDKupdateLeaderboard_score":"1234"}})");
    // 0xFFFFFFFF read as a signed 32-bit number is -1, and the score travels as that decimal text.
    EXPECT_NE(host.messages[4].find(R"("NDKupdateLeaderboard_score":"-1")"), std::string::npos)
        << "unsigned in, signed decimal out";
    EXPECT_STREQ(AndroidGPG::leaderboardID[3], "2player");
    EXPECT_STREQ(AndroidGPG::leaderboardID[4], "wintimes");
}

// Five calls give four messages: initAd sends none, and the second showBannerAd is passed on like
// the first, not merged with it. Comparing the whole vector checks the order too.
TEST_F(ServicesTest, AdvertisingRequestsBecomeBridgeMessages) {
    AdverHelper::initAd(true);
    AdverHelper::showBannerAd();
    AdverHelper::showBannerAd();
    AdverHelper::hideBannerAd();
    AdverHelper::showInterstitialAd();
    EXPECT_EQ(
        host.messages,
        (std::vector<std::string>{
            R"({"calling_method_name":"NDKshowBanner","calling_method_params":{"NDKshowBanner_enable_dic_key":"NDKshowBanner_enable_dic"}})",
            R"({"calling_method_name":"NDKshowBanner","calling_method_params":{"NDKshowBanner_enable_dic_key":"NDKshowBanner_enable_dic"}})",
            R"({"calling_method_name":"NDKhideBanner","calling_method_params":{"NDKhideBanner_enable_dic_key":"NDKhideBanner_enable_dic"}})",
            R"({"calling_method_name":"NDKshowInterstitial","calling_method_params":{"NDKshowInterstitial_dic_key":"NDKshowInterstitial_dic"}})"}));
}

}  // namespace
}  // namespace quorvex::testing
