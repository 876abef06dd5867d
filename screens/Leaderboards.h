// What the host's leaderboard screen shows: the boards it has a tab for, and one board's page as
// the play services answer it.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/base/Color.h"

// game
#include "screens/HostTexts.h"

namespace quorvex::desktop {

struct BoardTab {
    int index;     // into AndroidGPG::leaderboardID
    int playType;  // the mode whose tab it is; -1 for games played
    HostText title;
    std::string widgetName;  // "Button_board_" + the mode's name, or "Button_board_games_played"
    kiln::Rgb color;
};

// A tab for each mode of the game's table (core/Modes.h), in the carousel's order, then games
// played.
const std::vector<BoardTab>& boardTabs();
// The tab of the mode in play (or in front on the menu); the first tab for any other value.
std::size_t tabOfPlayType(int playType);
std::string boardId(const BoardTab& tab);

struct BoardEntry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    bool me = false;
    bool verified = false;  // the service replayed the game that made the score
};

struct BoardPage {
    std::string board;
    std::vector<BoardEntry> top;  // best first
    std::optional<std::int64_t> myRank, myBest;
    std::vector<BoardEntry> friends;  // the player included, best first
    std::string friendCode;           // the player's, to give to friends; empty offline
    // What of the player's scores the service does not rank: online, a best the device keeps
    // unverified (made on a local seed: the service could not deal in time); offline, that every
    // score is the player's own and never leaves the device.
    std::optional<std::int64_t> unverifiedBest;
    bool ownScoresOnly = false;
};

}  // namespace quorvex::desktop
