// What the texture cache needs of a picture library: a file decoded into RGBA.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiln {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight (not premultiplied), rows from the top
};

class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // The picture in the file at path; nullopt with the reason in error when it is none.
    virtual std::optional<DecodedImage> decode(const std::string& path,
                                               std::string& error) const = 0;
};

}  // namespace kiln
