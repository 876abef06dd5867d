// Text from outside the game (names from the social network) made fit for the place it shows in.
#pragma once

// standard library
#include <string>
#include <string_view>

// engine
#include "engine/scene/Label.h"

namespace quorvex {

// The text without its control characters (line breaks, tabs, escapes, C1 controls), which no
// font draws; malformed UTF-8 shows as the replacement character, as labels draw it.
std::string withoutControlCharacters(std::string_view text);

// Shows text on label cut to at most maxWidth of the label's own units: its control characters
// dropped and, when it is still too wide, as many of its first characters as fit followed by "…".
void setFittedText(kiln::Label* label, std::string_view text, float maxWidth);

}  // namespace quorvex
