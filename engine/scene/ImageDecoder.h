// What the texture cache needs of a picture library: a file decoded into RGBA, and its size.
#pragma once

// standard library
#include <optional>
#include <string>

// engine
#include "engine/render/Texture.h"

namespace kiln {

struct ImageSize {
    int width = 0, height = 0;
};

class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // The size of the picture in the file at path from its header alone, so that it can be
    // decoded when it is first drawn; nullopt when this decoder cannot tell without decoding.
    virtual std::optional<ImageSize> headerSize(const std::string& /*path*/) const {
        return std::nullopt;
    }
    // The picture in the file at path; nullopt with the reason in error when it is none.
    virtual std::optional<DecodedImage> decode(const std::string& path,
                                               std::string& error) const = 0;
};

}  // namespace kiln
