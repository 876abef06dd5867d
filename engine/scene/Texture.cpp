// Pictures are decoded into RGBA before any backend sees them, so sizes are always known.
#include "engine/scene/Texture.h"

// engine
#include "engine/base/Fatal.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/scene/ImageDecoder.h"

namespace kiln {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture* TextureCache::decode(const std::string& name, const std::string& path) {
    std::string error;
    std::optional<DecodedImage> image = decoder_.decode(path, error);
    if (!image) {
        logMessage("cannot decode picture " + path + ": " + error);
        return nullptr;
    }
    auto* texture = new Texture(name, image->width, image->height, std::move(image->rgba));
    textures_[name] = Retained<Texture>(texture);
    texture->release();  // the cache now holds the only reference
    return texture;
}

Texture* TextureCache::find(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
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
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    return decode(path, path);
}

void TextureCache::add(std::string_view name, Texture* texture) {
    textures_[std::string(name)] = texture;
}
void TextureCache::remove(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
}

}  // namespace kiln
