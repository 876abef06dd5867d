// Fonts opened, measured and rendered with SDL_ttf.
#pragma once

// engine
#include "engine/scene/FontRasterizer.h"

namespace kiln {

class TtfFontRasterizer : public FontRasterizer {
  public:
    ~TtfFontRasterizer() override;
    // Starts SDL_ttf on first use; faces opened here must go before the rasterizer.
    std::unique_ptr<FontFace> open(const std::filesystem::path& file, int pixelSize,
                                   std::string& error) override;

  private:
    bool started_ = false;  // SDL_ttf counts starts, so others may start and stop it too
};

}  // namespace kiln
