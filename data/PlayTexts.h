// The game's own words around play (the result, praise, the first-game hint, the question of an
// unfinished game), in the four languages of the string tables. They live apart from those
// tables, whose keys are fixed.
#pragma once

namespace quorvex {

enum class PlayText : int {
    NoMoreMoves,     // the result's title when nothing fits
    TimesUp,         // the result's title when time play's clock ran out
    Best,            // "Best: %d" under the final score
    NewBest,         // the badge of a game that set the mode's best
    TapForResult,    // the line over a frozen board
    PraiseTwoLines,  // praise for clearing two lines at once
    PraiseThreeLines,
    PraiseFourLines,
    PraiseFiveLinesOrMore,
    FirstGameHint,  // the line beside the hand of the first game
    // The question when a mode's card is tapped while that mode's game is unfinished.
    UnfinishedGame,  // its title
    Continue,        // the stored game, where it was left
    NewGame,         // a new game instead
    Count,
};

// The text in the language in effect (UTF-8, static storage; Best holds a %d placeholder).
const char* playText(PlayText key);

}  // namespace quorvex
