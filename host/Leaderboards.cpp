// The tabs of the leaderboard screen, by the game's leaderboard table.
#include "host/Leaderboards.h"

// game
#include "services/AndroidGPG.h"

namespace quorvex::desktop {

// Holds the screen's tab table, built once on the first call and shared by reference from then on;
// the functions below turn a mode into a position in it and a tab into its board id.
const std::vector<BoardTab>& boardTabs() {
    static const std::vector<BoardTab> tabs{
        {1, 1, HostText::BoardOnePlayer, "Button_board_one_player"},
        {2, 2, HostText::BoardHardMode, "Button_board_hard_mode"},
        {0, 0, HostText::BoardTimePlay, "Button_board_time_play"},
        {AndroidGPG::kGamesPlayedIndex, -1, HostText::BoardGamesPlayed,
         "Button_board_games_played"},
    };
    return tabs;
}

std::size_t tabOfPlayType(int playType) {
    const auto& tabs = boardTabs();
    // Without the playType >= 0 test, a caller's -1 would match the games played tab instead of
    // falling back to the first.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (playType >= 0 && tabs[i].playType == playType) return i;
    return 0;
}

std::string boardId(const BoardTab& tab) {
    return AndroidGPG::leaderboardID[tab.index];
}

}  // namespace quorvex::desktop
