// Font names resolved to font files, glyph fallback and the open-font cache.
#pragma once

// standard library
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

class Files;
class FontFace;
class FontRasterizer;

// The files a font name draws with: its own face first, then the faces that supply the glyphs
// it lacks (Chinese for a Latin face, and so on).
struct FontChain {
    std::vector<std::filesystem::path> files;
};

// Bytes [begin, end) of a text drawn with the chain's file number `face`.
struct FaceRun {
    std::size_t begin, end, face;
    bool operator==(const FaceRun&) const = default;
};

class FontResolver {
  public:
    static FontResolver& shared();
    ~FontResolver();
    FontResolver(const FontResolver&) = delete;
    FontResolver& operator=(const FontResolver&) = delete;

    // A packaged file of that name (through the search paths) comes first; otherwise the name is
    // looked up in the packaged "fontmap.json" or, when none is packaged, the built-in table of
    // installed free fonts. A name that leads to no existing file stops the program.
    FontChain resolve(std::string_view fontName, const Files& files);

    // Splits text into runs of one face each: every character goes to the first face of the chain
    // that has a glyph for it, or to the first face when none has.
    std::vector<FaceRun> faceRuns(const FontChain& chain, std::string_view utf8);
    bool providesGlyph(const std::filesystem::path& file, char32_t codepoint);

  private:
    // Font names to candidate files, plus the files that fill in missing glyphs for every name.
    struct FontTable {
        std::map<std::string, std::vector<std::string>, std::less<>> names;
        std::vector<std::string> fallback;
    };

    FontResolver();
    const FontTable& tableFor(const Files& files);

    // Labels draw with the fonts themselves; opened once per file and pixel size, kept for good.
    friend class Label;
    const FontFace& face(const std::filesystem::path& file, int pixelSize);

    std::unique_ptr<FontRasterizer> rasterizer_;  // outlives the faces it opened
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
    std::map<std::string, FontTable> packagedTables_;  // parsed fontmap.json by its full path
};

}  // namespace kiln
