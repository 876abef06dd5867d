// The texts of the host's own screens and toasts, in the four languages the game speaks; the
// language is the game's language in effect.
#pragma once

namespace quorvex::desktop {

enum class HostText {
    LeaderboardsTitle,
    BoardTimePlay,
    BoardOnePlayer,
    BoardHardMode,
    BoardGamesPlayed,
    TopTen,
    YourRank,   // followed by the rank
    YourBest,   // followed by the score
    YourGames,  // followed by the count
    NotRanked,
    NoScoresYet,
    Friends,
    Loading,
    Unreachable,
    Close,
    FriendsNeedNetwork,
};

const char* hostText(HostText text);

// A red toast of 2 s at the top, as the game's failures show, once the game has its toast node.
void showFailureToast(const char* text);

}  // namespace quorvex::desktop
