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
    // A picture loaded in that order already is not copied once more.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_ABGR8888
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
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

std::optional<ImageSize> SdlImageDecoder::headerSize(const std::string& path) const {
    // the signature, then the header chunk's length and type, then its width and height
    static constexpr unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    unsigned char header[24];
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    const bool read = SDL_RWread(file, header, 1, sizeof header) == sizeof header;
    SDL_RWclose(file);
    if (!read || std::memcmp(header, kStart, sizeof kStart) != 0) return std::nullopt;
    auto bigEndian = [&](int at) {
        return static_cast<int>(static_cast<std::uint32_t>(header[at]) << 24 |
                                header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
    };
    ImageSize size{bigEndian(16), bigEndian(20)};
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

}  // namespace kiln
