// quorvex replay FILE: a recorded game through the game model alone, its end printed as JSON.
#pragma once

// standard library
#include <string>

namespace quorvex::desktop {

// Replays the game in the file and prints the outcome on standard output. Returns the exit
// status: 0 replayed, 1 a move could not be played or the game's claimed score is not the
// replay's (said on standard error), 2 the file could not be read or is not a game.
int runReplay(const std::string& path);

}  // namespace quorvex::desktop
