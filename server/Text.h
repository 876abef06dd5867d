// Texts that come from outside the service, made safe to keep and to show.
#pragma once

// standard library
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex::server {

inline constexpr std::size_t kMaxNameChars = 32;
inline constexpr std::size_t kMaxTextChars = 500;

// The text with control characters (U+0000 to U+001F, U+007F to U+009F) removed and leading and
// trailing spaces trimmed; nothing when it is not valid UTF-8, or longer than maxChars characters
// once cleaned. An empty result is the caller's to refuse or accept.
std::optional<std::string> cleanText(std::string_view text, std::size_t maxChars);

}  // namespace quorvex::server
