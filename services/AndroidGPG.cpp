// Each leaderboard request becomes one host-bridge message.
#include "services/AndroidGPG.h"

// standard library
#include <array>
#include <string>

// game
#include "core/Modes.h"
#include "services/HostBridge.h"

namespace quorvex {
namespace {

// Turns leaderboard calls into host-bridge messages through one shared node, using a table built
// at compile time that maps an index to its board identifier. A score report reaches the host
// twice, first as values and then as message text, and both take the board from that table.
constexpr int kWinTimesIndex = model::kBestBoardCount;
// Holds only while kBestBoardCount is 4: wins then take index 4 and games played index 5, so the
// six slots fill without a gap.
static_assert(kWinTimesIndex + 1 == AndroidGPG::kGamesPlayedIndex &&
              AndroidGPG::kGamesPlayedIndex + 1 == AndroidGPG::kLeaderboardCount);

// The modes' identifiers belong to the game's play-services account, as the games played's does.
constexpr std::array<const char*, AndroidGPG::kLeaderboardCount> leaderboardIds() {
    std::array<const char*, AndroidGPG::kLeaderboardCount> ids{};
    for (int playType = 0; playType < model::kBestBoardCount; ++playType)
        ids[playType] = model::bestBoard(playType);
    ids[kWinTimesIndex] = "wintimes";
    ids[AndroidGPG::kGamesPlayedIndex] = model::kGamesPlayedBoard;
    return ids;
}
}  // namespace

// Constant initialisation fills the table before any dynamic initialiser runs, so start-up code
// can read it.
constinit const std::array<const char*, AndroidGPG::kLeaderboardCount> AndroidGPG::leaderboardID =
    leaderboardIds();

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

void AndroidGPG::reportScores(int index, std::uint32_t score, const model::GameRecord* game) {
    // Keeps the table read in range; outside 0 to 5 neither form is sent.
    if (index < 0 || index >= kLeaderboardCount) return;
    HostBridge::reportScore({leaderboardID[index], model::modeOfPlayType(index), score, game});
    // A score of 4294967295 goes out here as "-1".
    HostBridge::send("NDKupdateLeaderboard", {{"NDKupdateLeaderboard_id", leaderboardID[index]},
                                              {"NDKupdateLeaderboard_score",
                                               std::to_string(static_cast<std::int32_t>(score))}});
}

void AndroidGPG::rateApp() {
    HostBridge::send("NDKrateapp", {{"NDKrateapp_key", "NDKrateapp"}});
}

}  // namespace quorvex
