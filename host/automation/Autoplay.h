// The bot player: whole games through the game's own input path (the menu's carousel, the tray,
// the dialogs), with the invariants checked after every move; with chaos, the mistakes, stray
// taps, pauses, toggles and relaunches of real players mixed in.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace quorvex::desktop {

struct AutoplaySettings {
    int games = 1;              // whole games to play, each to its game-over dialog
    bool chaos = false;         // mix in what real players do wrong
    std::uint32_t seed = 0;     // the bot's choices and the game's random source
    std::string socialNetwork;  // the network file the kit talks to, if any: part of a reproduction
    std::string recordGames;    // a folder to write each finished game into as a replay file
};

struct AutoplayHooks {
    // Starts the game as a new process would, on the same data folder (the engine and host
    // stand-ins made afresh); false when the game did not start. Called again for a relaunch.
    std::function<bool()> launch;
    std::function<void()> stepFrame;  // one frame of 1/60 s
    // Drops what the host stand-ins keep for dumps (sounds, messages): the bot dumps nothing, and
    // its memory must stay flat over thousands of games. Called after every game.
    std::function<void()> forgetRecords;
};

// Plays the games: one summary line per finished game and the totals go to out. A broken
// invariant stops the run with a line on err naming the seed and the move that reproduce it.
// Returns the exit status: 0 when every game was played with every invariant holding, 1 otherwise.
int runAutoplay(const AutoplaySettings& settings, const AutoplayHooks& hooks, std::ostream& out,
                std::ostream& err);

}  // namespace quorvex::desktop
