// Each leaderboard request becomes one host-bridge message.
#include "services/AndroidGPG.h"

// standard library
#include <string>

// game
#include "services/HostBridge.h"

namespace quorvex {

// The identifiers of entries 0 to 2 and 5 belong to the game's play-services account.
char AndroidGPG::leaderboardID[kLeaderboardCount][256] = {
    "qvx_leaderboard_time_play",
    "qvx_leaderboard_one_player",
    "qvx_leaderboard_hard_mode",
    "2player",
    "wintimes",
    "qvx_leaderboard_games_played",
};

AndroidGPG* AndroidGPG::sharedSettingsLayer() {
    static AndroidGPG* instance = new AndroidGPG;  // never placed in the tree, never destroyed
    return instance;
}

void AndroidGPG::login() {
    HostBridge::send("NDKlogin", {{"NDKlogin_enable_dic_key", "NDKlogin_enable_dic"}});
}

void AndroidGPG::showLeaderboard() {
    HostBridge::send("NDKshowLeaderboard",
                     {{"NDKshowLeaderboard_enable_dic_key", "NDKshowLeaderboard"}});
}

void AndroidGPG::reportScores(int index, std::uint32_t score) {
    if (index < 0 || index >= kLeaderboardCount) return;
    HostBridge::send("NDKupdateLeaderboard", {{"NDKupdateLeaderboard_id", leaderboardID[index]},
                                              {"NDKupdateLeaderboard_score",
                                               std::to_string(static_cast<std::int32_t>(score))}});
}

void AndroidGPG::rateApp() {
    HostBridge::send("NDKrateapp", {{"NDKrateapp_key", "NDKrateapp"}});
}

}  // namespace quorvex
