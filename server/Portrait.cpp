// libpng's simplified interface: the header is read first, pixels only once the size is known to
// be small, and every error is a return value (no longjmp through C++ frames).
#include "server/Portrait.h"

// standard library
#include <vector>

// libraries
#include <png.h>

namespace quorvex::server {

PortraitCheck checkPortrait(std::string_view bytes) {
    PortraitCheck check;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return check;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return check;
    check.width = image.width;
    check.height = image.height;
    if (image.width > kMaxPortraitSide || image.height > kMaxPortraitSide) {
        png_image_free(&image);
        check.result = PortraitCheck::Result::TooLarge;
        return check;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return check;

    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
        return check;
    std::string png(size, '\0');
    if (png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr) == 0)
        return check;
    png.resize(size);
    check.png = std::move(png);
    check.result = PortraitCheck::Result::Ok;
    return check;
}

}  // namespace quorvex::server
