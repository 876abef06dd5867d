// UTF-8 decoding and greedy line breaking with word and ideograph break opportunities.
#include "engine/scene/TextLayout.h"

// standard library
#include <string_view>

namespace kiln {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Scripts written without spaces, where a line may break between any two characters.
bool isIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Punctuation that must stay with the character before it, and the one after it.
constexpr std::u32string_view kClosing = U",.!?:;)]}%，。、！？：；）］｝」』】》〉〕…";
constexpr std::u32string_view kOpening = U"([{（［｛「『【《〈〔";

bool breakAllowedBetween(char32_t before, char32_t after) {
    if (isSpace(after)) return false;
    if (isSpace(before)) return true;
    if (!isIdeographic(before) && !isIdeographic(after)) return false;
    return kClosing.find(after) == std::u32string_view::npos &&
           kOpening.find(before) == std::u32string_view::npos;
}

std::string_view trimRight(std::string_view s) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
        } else if (s.ends_with(kIdeographicSpace)) {
            s.remove_suffix(kIdeographicSpace.size());
        } else {
            return s;
        }
    }
}

// Greedy wrapping of one paragraph (no '\n') into lines no wider than maxWidth.
void wrapParagraph(std::string_view para, float maxWidth, const TextWidth& width,
                   std::vector<std::string_view>& lines) {
    const std::vector<Utf8Char> chars = decodeUtf8(para);
    std::size_t lineBegin = 0, lineEnd = 0;
    auto fits = [&](std::size_t end) {
        return width(trimRight(para.substr(lineBegin, end - lineBegin))) <= maxWidth;
    };
    auto emit = [&](std::size_t end) {
        lines.push_back(trimRight(para.substr(lineBegin, end - lineBegin)));
    };

    std::size_t unitFirst = 0;  // first character of the piece between two break opportunities
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const bool unitEnds = i + 1 == chars.size() ||
                              breakAllowedBetween(chars[i].codepoint, chars[i + 1].codepoint);
        if (!unitEnds) continue;
        const std::size_t unitBegin = chars[unitFirst].begin, unitEnd = chars[i].end;
        if (!fits(unitEnd) && lineEnd > lineBegin) {
            emit(lineEnd);
            lineBegin = unitBegin;
        }
        if (!fits(unitEnd)) {
            // A piece wider than a whole line: break it between characters.
            for (std::size_t j = unitFirst; j <= i; ++j) {
                if (chars[j].begin > lineBegin && !fits(chars[j].end)) {
                    emit(chars[j].begin);
                    lineBegin = chars[j].begin;
                }
            }
        }
        lineEnd = unitEnd;
        unitFirst = i + 1;
    }
    emit(para.size());
}

}  // namespace

std::vector<Utf8Char> decodeUtf8(std::string_view text) {
    std::vector<Utf8Char> chars;
    chars.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
        char32_t cp = length == 1   ? lead
                      : length == 2 ? lead & 0x1F
                      : length == 3 ? lead & 0x0F
                                    : lead & 0x07;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            valid = isContinuation(byte);
            cp = (cp << 6) | (byte & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not characters.
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && cp >= kShortest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            chars.push_back({kReplacementChar, i, i + 1});
            ++i;
            continue;
        }
        chars.push_back({cp, i, i + length});
        i += length;
    }
    return chars;
}

std::vector<std::string_view> breakLines(std::string_view text, float maxWidth,
                                         const TextWidth& width) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = text.find('\n', start);
        std::string_view para = text.substr(
            start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (para.ends_with('\r')) para.remove_suffix(1);
        if (maxWidth > 0)
            wrapParagraph(para, maxWidth, width, lines);
        else
            lines.push_back(trimRight(para));
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return lines;
}

}  // namespace kiln
