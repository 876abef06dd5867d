// The tabs of the leaderboard screen, by the game's leaderboard table.
#include "screens/Leaderboards.h"

// standard library
#include <array>

// game
#include "core/Modes.h"
#include "services/AndroidGPG.h"

namespace quorvex::desktop {
namespace {

// How a mode's tab looks: its title and colour, in the carousel's order.
struct ModeTab {
    model::Mode mode;
    HostText title;
    kiln::Rgb color;
};
// The length follows the mode table, so more entries than modes do not compile, and a mode left
// out shows up as a zeroed entry at the end.
constexpr std::array<ModeTab, model::kModes.size()> kModeTabs{{
    {model::Mode::OnePlayer, HostText::BoardOnePlayer, {40, 130, 240}},
    {model::Mode::HardMode, HostText::BoardHardMode, {225, 40, 110}},
    {model::Mode::TimePlay, HostText::BoardTimePlay, {255, 150, 20}},
}};

}  // namespace

const std::vector<BoardTab>& boardTabs() {
    static const std::vector<BoardTab> tabs = [] {
        std::vector<BoardTab> all;
        for (const ModeTab& tab : kModeTabs) {
            const model::ModeRules& rules = model::rulesOf(tab.mode);
            // The play type doubles as the index into the leaderboard IDs, so both must keep the
            // same numbering.
            all.push_back({rules.playType, rules.playType, tab.title,
                           std::string("Button_board_") + rules.name, tab.color});
        }
        // Added after the modes, so it is the last tab.
        all.push_back({AndroidGPG::kGamesPlayedIndex,
                       -1,
                       HostText::BoardGamesPlayed,
                       "Button_board_games_played",
                       {60, 190, 90}});
        return all;
    }();
    return tabs;
}

std::size_t tabOfPlayType(int playType) {
    const auto& tabs = boardTabs();
    // The check for a negative value matters because games played carries -1: without it, a caller
    // passing -1 would land on that last tab instead of the first.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (playType >= 0 && tabs[i].playType == playType) return i;
    return 0;
}

std::string boardId(const BoardTab& tab) {
    return AndroidGPG::leaderboardID[tab.index];
}

}  // namespace quorvex::desktop
