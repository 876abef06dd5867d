// Pictures are decoded through SDL_image into RGBA in every backend, so sizes are always known.
#include "engine/scene/Texture.h"

// standard library
#include <cstdio>
#include <cstring>

// libraries
#include <SDL.h>
#include <SDL_image.h>

// engine
#include "engine/base/Fatal.h"
#include "engine/io/Files.h"

namespace kiln {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture* TextureCache::decode(const std::string& name, const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        std::fprintf(stderr, "quorvex: cannot decode picture %s: %s\n", path.c_str(),
                     IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &pixels[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto* texture = new Texture(name, rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    textures_[name] = Retained<Texture>(texture);
    texture->release();  // the cache now holds the only reference
    return texture;
}

Texture* TextureCache::find(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    std::filesystem::path path = files_.fullPath(name);
    if (path.empty()) {
        std::fprintf(stderr, "quorvex: picture not found: %.*s\n", static_cast<int>(name.size()),
                     name.data());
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
