// What labels need of a font library: font files opened at a pixel size, measured and drawn.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

// One font file at one pixel size. Measures are in pixels.
class FontFace {
  public:
    virtual ~FontFace() = default;
    virtual bool providesGlyph(char32_t codepoint) const = 0;
    virtual int width(const std::string& utf8) const = 0;  // the advance of the whole text
    virtual int ascent() const = 0;                        // line top to baseline
    virtual int height() const = 0;                        // line top to the lowest descent
    virtual int lineSkip() const = 0;                      // baseline to baseline
    // Lays the coverage of the text (white glyphs: 0 clear, 255 solid) over a buffer of
    // width x height bytes, the text's line top-left at (left, top), clipped to the buffer.
    virtual void drawCoverage(const std::string& utf8, int left, int top,
                              std::vector<std::uint8_t>& coverage, int width, int height) const = 0;
};

class FontRasterizer {
  public:
    virtual ~FontRasterizer() = default;
    // nullptr with the reason in error when the file cannot be opened as a font.
    virtual std::unique_ptr<FontFace> open(const std::filesystem::path& file, int pixelSize,
                                           std::string& error) = 0;
};

}  // namespace kiln
