// The file form of a recorded game and of its replay's outcome, as JSON (docs/replay-format.md).
#pragma once

// standard library
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// libraries
#include <jansson.h>

// game
#include "core/GameRecord.h"

namespace quorvex::model {

// Reads a game record; on text that is not one, nothing, and error says what is wrong.
std::optional<GameRecord> parseGameRecord(std::string_view text, std::string& error);
// The same from JSON already parsed (a program that receives the record inside a JSON message).
std::optional<GameRecord> readGameRecord(const json_t* root, std::string& error);

// Whether text can be a game id: 1 to kMostGameIdLength letters, digits, '-' or '_' (URL-safe).
constexpr std::size_t kMostGameIdLength = 64;
bool isGameId(std::string_view text);

// The record as one line of JSON, with a newline: version 3 when the game is dealt from its seed
// (no numbers passed over, no start position), else version 2, which holds those.
std::string gameRecordJson(const GameRecord& record);
// The same as a JSON value, for a message that carries the record inside it; the caller owns it.
json_t* gameRecordValue(const GameRecord& record);

// Moves in the form versions 2 and 3 give them ("slot,column,row,time_ms", one space between), and
// back: for a store that keeps a long game's moves in pieces, each written once.
std::string movesText(std::span<const RecordedMove> moves);
std::optional<std::vector<RecordedMove>> parseMovesText(std::string_view text, std::string& error);

// The outcome of a replay as one JSON object with a newline: "mode", "score", "end", "moves",
// "lines", "board", "tray", "time_ms", "clock" and, when a move was refused, "refused".
std::string replayJson(const GameRecord& record, const Replay& replay);

}  // namespace quorvex::model
