// UTF-8 as the engine and its callers check it.
#pragma once

// standard library
#include <cstddef>
#include <string_view>

namespace kiln {

// The length of the well-formed UTF-8 sequence at text[at] (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when there is none there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace kiln
