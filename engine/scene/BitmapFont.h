// BMFont text files: a parser that reports errors (for tests and fuzzing) and the page loader.
#pragma once

// standard library
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// engine
#include "engine/base/RefCounted.h"
#include "engine/render/Texture.h"

namespace kiln {

// One character's picture on its page (pixels from the page's top left) and its placement
// relative to the pen: offsets down from the line's top, advance to the next pen position.
struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BitmapFontData {
    int lineHeight = 0;                // from one line's top to the next
    int base = 0;                      // from the line's top to the baseline
    std::map<int, std::string> pages;  // page id -> picture file, relative to the .fnt's folder
    std::unordered_map<char32_t, BitmapGlyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, int> kerning;

    const BitmapGlyph* glyph(char32_t codepoint) const;
    int kerningBetween(char32_t first, char32_t second) const;
};

struct BitmapFontParseResult {
    std::optional<BitmapFontData> font;  // set when the text is a usable font
    std::string error;                   // otherwise what is wrong, with the line number if any
};

// Reads the "info", "common", "page", "char" and "kerning" lines; other lines are ignored. A
// usable font has a common line with lineHeight and base, at least one page, and characters
// whose numbers are all integers, whose rectangles are not negative and whose page exists.
BitmapFontParseResult parseBitmapFont(std::string_view text);

// A parsed font with its page pictures.
struct BitmapFont {
    std::string file;  // the resource name it was loaded by
    BitmapFontData data;
    std::map<int, Retained<Texture>> pages;

    // Loads a .fnt through the search paths and its pages through the texture cache, relative to
    // the .fnt's folder. A missing or malformed file, a missing page picture or a character
    // outside its page stops the program with a message naming the file.
    static BitmapFont load(std::string_view fontFile);
};

}  // namespace kiln
