// The words the page itself shows around the game (its notices and its install offer), in the
// four languages the game speaks; the language is the game's language in effect.
#pragma once

// standard library
#include <string>
#include <string_view>

namespace quorvex::desktop {

// The text named name (see PageTexts.cpp) with its one "%s" replaced by detail; empty for a name
// the page does not have.
std::string pageText(std::string_view name, std::string_view detail);

}  // namespace quorvex::desktop
