// Fonts opened, measured and rendered with SDL_ttf.
#pragma once

// standard library
#include <filesystem>
#include <map>
#include <memory>

// engine
#include "engine/scene/FontRasterizer.h"

namespace kiln {

struct SharedFont;

class TtfFontRasterizer : public FontRasterizer {
  public:
    ~TtfFontRasterizer() override;
    // Starts SDL_ttf on first use; faces opened here must go before the rasterizer.
    std::unique_ptr<FontFace> open(const std::filesystem::path& file, int pixelSize,
                                   std::string& error) override;

  private:
    std::map<std::filesystem::path, std::weak_ptr<SharedFont>> fonts_;  // by file, while in use
    bool started_ = false;  // SDL_ttf counts starts, so others may start and stop it too
};

}  // namespace kiln
