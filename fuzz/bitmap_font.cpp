// Bitmap-font files: any text is a usable font or is refused with a message; a usable font's
// characters keep to their pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// engine
#include "engine/scene/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kiln::BitmapFontParseResult parse =
        kiln::parseBitmapFont(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parse.font) {
        if (parse.error.empty()) std::abort();  // refused without a word
        return 0;
    }
    for (const auto& [codepoint, glyph] : parse.font->glyphs)
        if (glyph.width < 0 || glyph.height < 0 || !parse.font->pages.contains(glyph.page))
            std::abort();
    return 0;
}
