// SDL_ttf faces: glyph coverage from its blended (anti-aliased) rendering.
#include "engine/scene/sdl/TtfFontRasterizer.h"

// standard library
#include <algorithm>
#include <memory>

// libraries
#include <SDL.h>
#include <SDL_ttf.h>

namespace kiln {

// One SDL_ttf font per file, set to the size of the face that uses it: a face's tables (a CJK
// font's glyph index and metrics take a quarter of a megabyte) are loaded once for every size.
struct SharedFont {
    explicit SharedFont(TTF_Font* opened, int openedSize) : font(opened), size(openedSize) {}
    ~SharedFont() { TTF_CloseFont(font); }
    SharedFont(const SharedFont&) = delete;
    SharedFont& operator=(const SharedFont&) = delete;

    TTF_Font* font;
    int size;  // the pixel size it is set to
};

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

class TtfFace : public FontFace {
  public:
    TtfFace(std::shared_ptr<SharedFont> shared, int pixelSize)
        : shared_(std::move(shared)), pixelSize_(pixelSize) {}

    bool providesGlyph(char32_t codepoint) const override {  // the same at every size
        return TTF_GlyphIsProvided32(shared_->font, codepoint) != 0;
    }
    int width(const std::string& utf8) const override {
        int width = 0;
        if (!utf8.empty()) TTF_SizeUTF8(sized(), utf8.c_str(), &width, nullptr);
        return width;
    }
    int ascent() const override { return TTF_FontAscent(sized()); }
    int height() const override { return TTF_FontHeight(sized()); }
    int lineSkip() const override { return TTF_FontLineSkip(sized()); }

    void drawCoverage(const std::string& utf8, int left, int top,
                      std::vector<std::uint8_t>& coverage, int width, int height) const override {
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(sized(), utf8.c_str(), {255, 255, 255, 255});
        if (!drawn) return;
        SDL_Surface* argb = drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? drawn
                                : SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            blendCoverage(argb, left, top, coverage, width, height);
            SDL_UnlockSurface(argb);
            if (argb != drawn) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(drawn);
    }

  private:
    TTF_Font* sized() const {
        if (shared_->size != pixelSize_ && TTF_SetFontSize(shared_->font, pixelSize_) == 0)
            shared_->size = pixelSize_;
        return shared_->font;
    }

    std::shared_ptr<SharedFont> shared_;
    int pixelSize_;
};

}  // namespace

TtfFontRasterizer::~TtfFontRasterizer() {
    // Quits once for the one successful start made in open, and not at all if no start succeeded.
    if (started_) TTF_Quit();
}

std::unique_ptr<FontFace> TtfFontRasterizer::open(const std::filesystem::path& file, int pixelSize,
                                                  std::string& error) {
    if (!started_) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return nullptr;
        }
        started_ = true;
    }
    std::shared_ptr<SharedFont> shared = fonts_[file].lock();
    if (!shared) {
        TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
        if (!font) {
            error = TTF_GetError();
            return nullptr;
        }
        shared = std::make_shared<SharedFont>(font, pixelSize);
        fonts_[file] = shared;
    }
    return std::make_unique<TtfFace>(std::move(shared), pixelSize);
}

}  // namespace kiln
