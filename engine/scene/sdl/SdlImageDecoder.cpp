// SDL_image loads any format; SDL converts the surface to RGBA bytes in memory order.
#include "engine/scene/sdl/SdlImageDecoder.h"

// standard library
#include <cstring>

// libraries
#include <SDL.h>
#include <SDL_image.h>

namespace kiln {

std::optional<DecodedImage> SdlImageDecoder::decode(const std::string& path,
                                                    std::string& error) const {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    DecodedImage image{rgba->w, rgba->h,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(rgba->w) * rgba->h * 4)};
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace kiln
