// The game's modes, one row each: all that tells one mode from another, in the rules and in the
// names it goes by outside the model (records, the settings record, the leaderboards). A new mode
// is a new row here; the rules, the record's play types, the leaderboards and the service's boards
// read it.
#pragma once

// standard library
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvex::model {

enum class Mode { TimePlay = 0, OnePlayer = 1, HardMode = 2 };  // by play type

// Where a game's random numbers come from (core/PlaySession.h).
enum class Seeding {
    Given,  // the run's sequence where its caller says it stands: the run's seed, else a fresh one
    Dealt,  // online, the service's deal held for the mode; without one, as Given
};

// The clock a game's moves are timed on (see core/BoardGame.h).
enum class Clock {
    SinceStart,  // the time since the game began
    Countdown,   // a countdown from clockSeconds that cleared lines extend; it ends the game
};

struct ModeRules {
    Mode mode;
    const char* name;         // as records and dumps name it: "one_player"
    int playType;             // as the settings record stores it
    const char* leaderboard;  // the identifier of its best scores' leaderboard
    Seeding seeding;
    Clock clock;
    unsigned clockSeconds;  // a countdown's length at the start
    int prefilledCells;     // occupied at the start, on a shuffle of the cells
    bool bonusBlocks;       // a move that leaves few cells occupied wins points and blocks
    bool resumed;           // an unfinished game is kept and resumed at the next launch
};

// By play type.
inline constexpr std::array<ModeRules, 3> kModes{{
    {Mode::TimePlay, "time_play", 0, "qvx_leaderboard_time_play", Seeding::Dealt, Clock::Countdown,
     120, 0, false, false},
    {Mode::OnePlayer, "one_player", 1, "qvx_leaderboard_one_player", Seeding::Dealt,
     Clock::SinceStart, 0, 0, false, true},
    {Mode::HardMode, "hard_mode", 2, "qvx_leaderboard_hard_mode", Seeding::Dealt, Clock::SinceStart,
     0, 20, true, true},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kModes.size(); ++i)
            if (kModes[i].playType != static_cast<int>(i) ||
                static_cast<int>(kModes[i].mode) != kModes[i].playType)
                return false;
        return true;
    }(),
    "a mode's row sits at its play type, as its enumerator does");

constexpr const ModeRules& rulesOf(Mode mode) {
    return kModes[static_cast<std::size_t>(mode)];
}

// The mode of a play type; nothing for one that no mode has.
constexpr std::optional<Mode> modeOfPlayType(int playType) {
    if (playType < 0 || playType >= static_cast<int>(kModes.size())) return std::nullopt;
    return kModes[static_cast<std::size_t>(playType)].mode;
}

// The mode a record names; nothing for a name that no mode has.
constexpr std::optional<Mode> modeNamed(std::string_view name) {
    for (const ModeRules& rules : kModes)
        if (name == rules.name) return rules.mode;
    return std::nullopt;
}

// The leaderboards of best scores go by play type, 0 to kBestBoardCount - 1, as the settings
// record keeps the best scores: a mode's own, or for a play type no mode has, kNoModeBoard. The
// count of games played has a board of its own.
inline constexpr int kBestBoardCount = 4;
inline constexpr const char* kNoModeBoard = "2player";
inline constexpr const char* kGamesPlayedBoard = "qvx_leaderboard_games_played";
static_assert(kModes.size() <= kBestBoardCount, "every mode's best has a board");

constexpr const char* bestBoard(int playType) {
    const std::optional<Mode> mode = modeOfPlayType(playType);
    return mode ? rulesOf(*mode).leaderboard : kNoModeBoard;
}

}  // namespace quorvex::model
