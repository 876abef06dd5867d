// SDL_ttf faces: glyph coverage from its blended (anti-aliased) rendering.
#include "engine/scene/sdl/TtfFontRasterizer.h"

// standard library
#include <algorithm>

// libraries
#include <SDL.h>
#include <SDL_ttf.h>

namespace kiln {

namespace {

// Lays the coverage of a rendered run over the buffer at (left, top), clipped to it.
void blendCoverage(const SDL_Surface* run, int left, int top, std::vector<std::uint8_t>& coverage,
                   int width, int height) {
    // A negative top skips the rows above the buffer, so top + y starts at 0 or more. With top -3
    // and height 10, rows 3 to 12 of the run land on rows 0 to 9. The columns are clipped the same
    // way.
    for (int y = std::max(0, -top); y < run->h && top + y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(run->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * run->pitch);
        for (int x = std::max(0, -left); x < run->w && left + x < width; ++x) {
            const unsigned alpha = row[x] >> 24;  // ARGB8888
            std::uint8_t& cell = coverage[static_cast<std::size_t>(top + y) * width + left + x];
            // Runs that overlap add up without leaving the byte range: 128 over 128 gives 128 +
            // 128 * 127 / 255 = 191, and a cell at 255 stays at 255.
            cell = static_cast<std::uint8_t>(alpha + cell * (255 - alpha) / 255);
        }
    }
}

// Owns one open font and answers measuring and drawing from it; the destructor closes the font,
// which needs SDL_ttf to be still running.
class TtfFace : public FontFace {
  public:
    explicit TtfFace(TTF_Font* font) : font_(font) {}
    ~TtfFace() override { TTF_CloseFont(font_); }

    bool providesGlyph(char32_t codepoint) const override {
        return TTF_GlyphIsProvided32(font_, codepoint) != 0;
    }
    int width(const std::string& utf8) const override {
        int width = 0;
        // An empty text has width 0 without asking SDL_ttf.
        if (!utf8.empty()) TTF_SizeUTF8(font_, utf8.c_str(), &width, nullptr);
        return width;
    }
    int ascent() const override { return TTF_FontAscent(font_); }
    int height() const override { return TTF_FontHeight(font_); }
    int lineSkip() const override { return TTF_FontLineSkip(font_); }

    void drawCoverage(const std::string& utf8, int left, int top,
                      std::vector<std::uint8_t>& coverage, int width, int height) const override {
        // White at full opacity leaves the glyph coverage itself in the alpha channel. When no
        // surface comes back, the buffer stays as it was.
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font_, utf8.c_str(), {255, 255, 255, 255});
        if (!drawn) return;
        // blendCoverage takes alpha from the top byte of each pixel, which holds for ARGB8888, so
        // another format is converted first.
        SDL_Surface* argb = drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? drawn
                                : SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            blendCoverage(argb, left, top, coverage, width, height);
            SDL_UnlockSurface(argb);
            // Without a conversion both pointers name one surface, which must be freed once.
            if (argb != drawn) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(drawn);
    }

  private:
    TTF_Font* font_;
};

}  // namespace

TtfFontRasterizer::~TtfFontRasterizer() {
    // Quits once for the one successful start made in open, and not at all if no start succeeded.
    if (started_) TTF_Quit();
}

std::unique_ptr<FontFace> TtfFontRasterizer::open(const std::filesystem::path& file, int pixelSize,
                                                  std::string& error) {
    if (!started_) {
        // A failed start leaves started_ false, so the next open tries again.
        if (TTF_Init() != 0) {
            error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return nullptr;
        }
        started_ = true;
    }
    // Index 0 picks the first face of a file that holds several.
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    // From here on the face owns the font and closes it.
    return std::make_unique<TtfFace>(font);
}

}  // namespace kiln
