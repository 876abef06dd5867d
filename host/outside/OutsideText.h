// Text from outside the program (command-line values, script lines) checked, and shown safely
// inside one-line messages.
#pragma once

// standard library
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvex::desktop {

// Where text stops being readable: the offset of its first byte that is not part of a valid
// UTF-8 sequence or is a control character other than tab; npos when there is none.
std::size_t firstUnreadableByte(std::string_view text);

// The text in single quotes for a message: cut after kQuotedLength characters (with the full
// length stated), control characters and bytes that are not UTF-8 written as \xNN, so that the
// message stays one short line whatever the text holds.
inline constexpr std::size_t kQuotedLength = 200;
std::string inQuotes(std::string_view text);

// Text from another program (the online service's names) made safe to print or draw: each
// control character (tab included) and each byte that is not UTF-8 becomes '?', and the text is
// cut after maxCharacters characters.
std::string cleanedText(std::string_view text, std::size_t maxCharacters);

// A locale tag as the environment writes one: letters, digits and _ - . @ (en_US, zh_Hant_TW,
// de_DE.UTF-8, sr_RS@latin).
bool isLocaleTag(std::string_view tag);

}  // namespace quorvex::desktop
