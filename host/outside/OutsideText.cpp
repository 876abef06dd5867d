// UTF-8 checking and message quoting of outside text.
#include "host/outside/OutsideText.h"

// standard library
#include <cstdio>

// engine
#include "engine/base/Utf8.h"

namespace quorvex::desktop {

namespace {

// The parameter is unsigned so that bytes from 0x80 up do not turn negative and pass for values
// below 0x20. Tab is let through; the callers that refuse it test for it themselves.
bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

}  // namespace

std::size_t firstUnreadableByte(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = kiln::utf8SequenceLength(text, at);
        // Control characters are looked for only in one-byte sequences. "ab" followed by byte 0x01
        // gives 2.
        if (length == 0 || (length == 1 && isControl(static_cast<unsigned char>(text[at]))))
            return at;
        at += length;
    }
    return std::string_view::npos;
}

std::string inQuotes(std::string_view text) {
    std::string out = "'";
    std::size_t at = 0;
    // The limit counts characters while at counts bytes. An escaped byte is one character of the
    // limit though it prints as four.
    for (std::size_t characters = 0; at < text.size() && characters < kQuotedLength; ++characters) {
        const std::size_t length = kiln::utf8SequenceLength(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        if (length == 0 || (length == 1 && (isControl(c) || c == '\t'))) {
            // Backslash, x, two digits and the terminator: five chars exactly.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    out += '\'';
    // at falls short of the end only when the character limit stopped the loop, so a text of
    // exactly kQuotedLength characters gets no suffix.
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string cleanedText(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    for (std::size_t at = 0, characters = 0; at < text.size() && characters < maxCharacters;
         ++characters) {
        const std::size_t length = kiln::utf8SequenceLength(text, at);
        if (length == 0 || (length == 1 && (isControl(static_cast<unsigned char>(text[at])) ||
                                            text[at] == '\t'))) {
            out += '?';
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

bool isLocaleTag(std::string_view tag) {
    // The empty tag needs its own test: the search finds no wrong character in it and would accept
    // it.
    return !tag.empty() && tag.find_first_not_of(
                               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-.@") == std::string_view::npos;
}

}  // namespace quorvex::desktop
