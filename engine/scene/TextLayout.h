// Text alignment, UTF-8 decoding and line breaking shared by both kinds of label.
#pragma once

// standard library
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace kiln {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

// How far into the spare room a line (or block) goes: 0 at the start edge, 1 at the far edge.
constexpr float alignFraction(TextAlign align) {
    return align == TextAlign::Left ? 0.f : align == TextAlign::Center ? 0.5f : 1.f;
}
constexpr float alignFraction(VerticalAlign align) {
    return align == VerticalAlign::Top ? 0.f : align == VerticalAlign::Center ? 0.5f : 1.f;
}

// One character of a UTF-8 text and the bytes [begin, end) it occupies.
struct Utf8Char {
    char32_t codepoint;
    std::size_t begin, end;
};

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes every character; a malformed or truncated sequence yields one U+FFFD per bad byte,
// so text is never dropped silently.
std::vector<Utf8Char> decodeUtf8(std::string_view text);

// Width of a piece of text in whatever unit the caller lays out in.
using TextWidth = std::function<float(std::string_view)>;

// Splits text into lines at every '\n' and, when maxWidth > 0, where the next piece would make
// the line wider than maxWidth. Latin and Cyrillic text breaks after spaces, Chinese text between
// characters (never before closing punctuation nor after opening punctuation); a word wider than
// a whole line breaks between characters. Lines keep no trailing spaces.
std::vector<std::string_view> breakLines(std::string_view text, float maxWidth,
                                         const TextWidth& width);

}  // namespace kiln
