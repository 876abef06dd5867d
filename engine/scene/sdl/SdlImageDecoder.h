// Pictures decoded with SDL_image (PNG, JPEG and the other formats it was built with).
#pragma once

// engine
#include "engine/scene/ImageDecoder.h"

namespace kiln {

class SdlImageDecoder : public ImageDecoder {
  public:
    std::optional<DecodedImage> decode(const std::string& path, std::string& error) const override;
    // PNG files only: the width and height of their header chunk.
    std::optional<ImageSize> headerSize(const std::string& path) const override;
};

}  // namespace kiln
