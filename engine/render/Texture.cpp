// Pictures are decoded into RGBA before any backend sees them, so sizes are always known.
#include "engine/render/Texture.h"

// engine
#include "engine/base/Log.h"

namespace kiln {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::Texture(std::string name, DecodedImage image, Source source)
    : name_(std::move(name)),
      width_(image.width),
      height_(image.height),
      rgba_(std::move(image.rgba)),
      source_(std::move(source)) {}

const std::vector<std::uint8_t>& Texture::pixels() const {
    // Only a picture with a source and an area is decoded again; a failed attempt leaves the bytes
    // empty, so the next call tries once more.
    if (rgba_.empty() && source_ && width_ > 0 && height_ > 0) {
        std::optional<DecodedImage> again = source_();
        // Width and height stay as constructed, so bytes of another size would mislead callers
        // that compute row lengths from them.
        if (again && again->width == width_ && again->height == height_)
            rgba_ = std::move(again->rgba);
        else if (again)
            logMessage("picture " + name_ + " changed its size since it was first decoded");
    }
    return rgba_;
}

void Texture::releasePixels() const {
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
    if (source_) std::vector<std::uint8_t>().swap(rgba_);
}

}  // namespace kiln
