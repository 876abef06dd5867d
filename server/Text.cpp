// UTF-8 is decoded strictly: overlong forms, surrogates and code points beyond U+10FFFF are
// refused, so what is stored is what every client can show.
#include "server/Text.h"

// standard library
#include <cstdint>

namespace quorvex::server {
namespace {

// Decodes the code point at text[at]; returns its length in bytes, or 0 when it is invalid.
std::size_t decode(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::optional<std::string> cleanText(std::string_view text, std::size_t maxChars) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = decode(text, at, codePoint);
        if (length == 0) return std::nullopt;
        if (!isControl(codePoint)) kept.append(text.substr(at, length));
        at += length;
    }
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    std::size_t chars = 0;
    for (const char c : kept) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars > maxChars) return std::nullopt;
    return kept;
}

}  // namespace quorvex::server
