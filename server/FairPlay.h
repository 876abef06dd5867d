// What makes a verified score a game that a person played, as dealt: how long a deal lasts and
// how many a player holds open, how large a reported game can be, and how fast a game can be
// played by hand against the service's clock (docs/online-api.md, "Dealt games").
#pragma once

// standard library
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// game model
#include "core/GameRecord.h"

namespace quorvex::server {

// A deal lasts 30 days: a one-player or hard-mode game is kept and resumed across launches for
// days, and a deal held ahead of its game may wait as long before the game starts.
inline constexpr std::int64_t kDealLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
// Open deals a player holds per mode (one being played, one held ahead, and two to spare for a
// game left unfinished); a fifth ends the oldest.
inline constexpr int kOpenDealsPerMode = 4;

// The longest game the service takes: 10,000 moves (five times the longest bot game seen), each
// at most "2,9,9,TTTTTTTTTT " (a time within a deal's life has 10 digits), in a report with its
// envelope. A larger body is refused before it is parsed.
inline constexpr std::size_t kMostMoves = 10'000, kMostMoveBytes = 17, kReportEnvelopeBytes = 512;
inline constexpr std::size_t kMostReportBytes = kMostMoves * kMostMoveBytes + kReportEnvelopeBytes;

// The game's clock may run ahead of the service's between the deal and the report by this much
// (the two clocks' rates, and a bonus landing's two seconds that settling the game adds).
inline constexpr std::int64_t kClockSlackMs = 5'000;
// Moves closer together than this are not a hand's: a piece can be let go only once it has
// lifted (0.2 s, screens/board/GroupBoxSprite.cpp), so no input, touch or mouse, places two
// pieces less than 200 ms apart on the game's clock.
inline constexpr std::int64_t kFastestMoveMs = 150;
// How far the game's clock may lag behind the moves: time play's times are its clock's whole
// seconds, and hard mode's clock holds while bonus blocks land.
inline constexpr std::int64_t kClockStepMs = 1'000;

// Why the moves are too fast for a hand, or for the real time since the deal (elapsedMs);
// nothing when they are not.
std::optional<std::string> tooFastForAHand(const model::GameRecord& record, std::int64_t elapsedMs);
// Why a game whose clock ends at endMs (time play: its whole clock) cannot have been played in
// the real time since its deal; nothing when it can.
std::optional<std::string> endsTooSoon(std::int64_t endMs, std::int64_t elapsedMs);

}  // namespace quorvex::server
