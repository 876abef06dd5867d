// The record of the stored unfinished game (its moves from the deal), kept in the store under its
// own key beside the settings record, whose 1,020 bytes it leaves as they are. The board sets it
// just before each write of the settings record, whose flush commits both together; its text is
// the record file's (docs/replay-format.md).
#pragma once

// standard library
#include <optional>
#include <string>
#include <string_view>

namespace quorvex::stored_game_record {

inline constexpr const char* kStoreKey = "stored_game_record";

// The stored text; nothing when none was stored.
std::optional<std::string> read();
// Sets the text in the store, to be committed with the next flush (the settings record's write).
void write(std::string_view text);

}  // namespace quorvex::stored_game_record
