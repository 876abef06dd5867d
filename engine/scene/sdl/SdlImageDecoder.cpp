// SDL_image loads any format; SDL converts the surface to RGBA bytes in memory order.
#include "engine/scene/sdl/SdlImageDecoder.h"

// standard library
#include <cstring>
#include <limits>

// libraries
#include <SDL.h>
#include <SDL_image.h>

// engine
#include "engine/scene/PictureSize.h"

namespace kiln {

// Turns picture files into tightly packed RGBA bytes, or reports just their size. decode loads a
// surface, converts it where its pixel order differs and copies it row by row into a vector that
// the returned image owns, so no surface outlives the call. headerSize takes its numbers from
// readPictureSize instead and shares no state with decode.
std::optional<DecodedImage> SdlImageDecoder::decode(const std::string& path,
                                                    std::string& error) const {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return std::nullopt;
    }
    // A picture loaded in that order already is not copied once more.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_ABGR8888
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    // A conversion makes a second surface, so the loaded one goes here, also when the conversion
    // failed and rgba is null. When both are the same surface, the free after the copy releases
    // it.
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    DecodedImage image{rgba->w, rgba->h,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(rgba->w) * rgba->h * 4)};
    SDL_LockSurface(rgba);
    // Rows are copied one by one because the surface may pad them: a row of 3 pixels takes 12
    // bytes in the image, while pitch may be larger.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<ImageSize> SdlImageDecoder::headerSize(const std::string& path) const {
    std::string problem;
    const std::optional<PictureSize> size = readPictureSize(path, problem);
    constexpr long long kLargest = std::numeric_limits<int>::max();
    // The range is checked before the casts to int, which would otherwise change a larger value.
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kLargest ||
        size->height > kLargest)
        return std::nullopt;
    return ImageSize{static_cast<int>(size->width), static_cast<int>(size->height)};
}

}  // namespace kiln
