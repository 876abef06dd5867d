// Control characters dropped by code point; the cut found by halving over the characters kept.
#include "screens/FittedText.h"

// standard library
#include <vector>

// engine
#include "engine/scene/TextLayout.h"

namespace quorvex {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

float widthOf(kiln::Label* label, std::string_view text) {
    label->setText(text);
    return label->contentSize().width;
}

}  // namespace

std::string withoutControlCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const kiln::Utf8Char& c : kiln::decodeUtf8(text))
        if (!isControl(c.codepoint)) kept.append(text.substr(c.begin, c.end - c.begin));
    return kept;
}

void setFittedText(kiln::Label* label, std::string_view text, float maxWidth) {
    const std::string clean = withoutControlCharacters(text);
    if (widthOf(label, clean) <= maxWidth) return;
    const std::vector<kiln::Utf8Char> chars = kiln::decodeUtf8(clean);
    auto cutAfter = [&](std::size_t count) {
        return clean.substr(0, count == 0 ? 0 : chars[count - 1].end) + std::string(kEllipsis);
    };
    std::size_t fits = 0, tooMany = chars.size();  // the ellipsis after `fits` characters fits
    while (tooMany - fits > 1) {
        const std::size_t middle = fits + (tooMany - fits) / 2;
        (widthOf(label, cutAfter(middle)) <= maxWidth ? fits : tooMany) = middle;
    }
    label->setText(cutAfter(fits));
}

}  // namespace quorvex
