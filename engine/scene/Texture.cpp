// Pictures are decoded into RGBA before any backend sees them, so sizes are always known.
#include "engine/scene/Texture.h"

// standard library
#include <algorithm>

// engine
#include "engine/base/Fatal.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/scene/ImageDecoder.h"

namespace kiln {

// Keeps decoded pictures that can let their pixels go and get them back, and shares them by name
// through a cache. A lookup returns the stored entry or decodes the file into a texture whose
// source can decode the same path again. Lookups that hit and add() stamp the entry from one
// counter, and trimUnused() uses those stamps to choose which idle pictures to drop first.
Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::Texture(std::string name, DecodedImage image, Source source)
    : name_(std::move(name)),
      width_(image.width),
      height_(image.height),
      rgba_(std::move(image.rgba)),
      source_(std::move(source)) {}

const std::vector<std::uint8_t>& Texture::pixels() const {
    // Only a picture that has a source and a real size is decoded again. The result must match the
    // recorded size, which callers may already have laid out with; otherwise the buffer stays
    // empty and the next call tries again.
    if (rgba_.empty() && source_ && width_ > 0 && height_ > 0) {
        std::optional<DecodedImage> again = source_();
        if (again && again->width == width_ && again->height == height_)
            rgba_ = std::move(again->rgba);
        else if (again)
            logMessage("picture " + name_ + " changed its size since it was first decoded");
    }
    return rgba_;
}

void Texture::releasePixels() const {
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. Without a source the pixels could not be recovered, so they stay.
    if (source_) std::vector<std::uint8_t>().swap(rgba_);
}

namespace {

std::size_t bytesOf(const Texture& texture) {
    // The cast comes first so that the product is not computed in int. At 4 bytes a pixel, 1024 x
    // 512 gives 2,097,152.
    return static_cast<std::size_t>(texture.width()) * texture.height() * 4;
}

}  // namespace

Texture* TextureCache::asked(Entry& entry) {
    entry.lastAsked = ++asks_;
    return entry.texture.get();
}

Texture* TextureCache::decode(const std::string& name, const std::string& path) {
    std::string error;
    std::optional<DecodedImage> image = decoder_.decode(path, error);
    if (!image) {
        logMessage("cannot decode picture " + path + ": " + error);
        return nullptr;
    }
    const ImageDecoder& decoder = decoder_;
    // The source refers to the decoder but copies the path, so the decoder must outlive the
    // texture while the cache need not.
    auto* texture = new Texture(name, std::move(*image), [&decoder, path] {
        std::string problem;
        std::optional<DecodedImage> again = decoder.decode(path, problem);
        if (!again) logMessage("cannot decode picture " + path + " again: " + problem);
        return again;
    });
    add(name, texture);
    texture->release();  // the cache now holds the only reference
    return texture;
}

Texture* TextureCache::find(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) return asked(it->second);
    std::filesystem::path path = files_.fullPath(name);
    if (path.empty()) {
        logMessage("picture not found: " + std::string(name));
        return nullptr;
    }
    return decode(std::string(name), path.string());
}

Texture* TextureCache::require(std::string_view name) {
    Texture* texture = find(name);
    if (!texture) fatal("missing or broken picture \"" + std::string(name) + "\"");
    return texture;
}

Texture* TextureCache::fromFile(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return asked(it->second);
    return decode(path, path);
}

void TextureCache::add(std::string_view name, Texture* texture) {
    Entry& entry = textures_[std::string(name)];
    entry.texture = texture;
    asked(entry);
    grownSinceTrim_ = true;
}

void TextureCache::remove(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
}

void TextureCache::trimUnused() {
    if (!grownSinceTrim_) return;
    grownSinceTrim_ = false;
    std::vector<decltype(textures_)::iterator> unused;
    std::size_t unusedBytes = 0;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        // A count of 1 is the map's own reference, so nothing else holds the picture.
        if (it->second.texture->refCount() != 1) continue;
        unused.push_back(it);
        unusedBytes += bytesOf(*it->second.texture);
    }
    if (unusedBytes <= unusedBudget_) return;
    std::sort(unused.begin(), unused.end(),
              [](auto a, auto b) { return a->second.lastAsked < b->second.lastAsked; });
    for (auto it : unused) {
        if (unusedBytes <= unusedBudget_) break;
        // Subtracted before the erase, which may destroy the texture. With a budget of 16 MB and
        // idle pictures of 10, 8 and 4 MB, oldest first, dropping the first leaves 12 and the loop
        // stops.
        unusedBytes -= bytesOf(*it->second.texture);
        textures_.erase(it);
    }
}

std::size_t TextureCache::decodedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, entry] : textures_) bytes += bytesOf(*entry.texture);
    return bytes;
}

}  // namespace kiln
