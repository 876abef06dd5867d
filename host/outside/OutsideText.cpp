// UTF-8 checking and message quoting of outside text.
#include "host/outside/OutsideText.h"

// standard library
#include <cstdio>

namespace quorvex::desktop {

namespace {

// Length of the well-formed UTF-8 sequence at text[at] (no overlong forms, no surrogates, nothing
// above U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

}  // namespace

std::size_t firstUnreadableByte(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0 || (length == 1 && isControl(static_cast<unsigned char>(text[at]))))
            return at;
        at += length;
    }
    return std::string_view::npos;
}

std::string inQuotes(std::string_view text) {
    std::string out = "'";
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size() && characters < kQuotedLength; ++characters) {
        const std::size_t length = sequenceLength(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        if (length == 0 || (length == 1 && (isControl(c) || c == '\t'))) {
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
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string cleanedText(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    for (std::size_t at = 0, characters = 0; at < text.size() && characters < maxCharacters;
         ++characters) {
        const std::size_t length = sequenceLength(text, at);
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
    return !tag.empty() && tag.find_first_not_of(
                               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-.@") == std::string_view::npos;
}

}  // namespace quorvex::desktop
