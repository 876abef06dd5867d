// The offscreen picture: an RGBA surface, a software renderer and PNG output through SDL_image.
#include "engine/render/sdl/Offscreen.h"

// standard library
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// libraries
#include <SDL.h>
#include <SDL_image.h>

// engine
#include "engine/base/Fatal.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/View.h"

namespace kiln {

namespace {
int wholePixels(float length) {
    return static_cast<int>(std::lround(length));
}

// An SDL stream that appends whatever is written to it to a byte vector, so that a picture is
// encoded whole in memory before any of it reaches a file.
std::size_t appendToBytes(SDL_RWops* stream, const void* data, std::size_t size, std::size_t n) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    // SDL passes n objects of size bytes each and expects the count of objects back, not of bytes.
    bytes->insert(bytes->end(), begin, begin + size * n);
    return n;
}
// Ignores the offset asked for: writes only append, so the position is always the number of bytes
// so far.
Sint64 endOfBytes(SDL_RWops* stream, Sint64, int) {
    return static_cast<Sint64>(
        static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1)->size());
}
// Frees the stream alone; the byte vector belongs to savePng, which still reads it after the
// close.
int closeBytes(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}
}  // namespace

void Offscreen::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

Offscreen::Offscreen(const View& view)
    : Offscreen(wholePixels(view.frameSize().width), wholePixels(view.frameSize().height), view) {}

Offscreen::Offscreen(int width, int height, const View& view) {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) fatal("an offscreen picture of " + size + " pixels has no area");
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) fatal("cannot create an offscreen picture of " + size + ": " + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_.get());
    if (!renderer) fatal("cannot draw into an offscreen picture: " + std::string(SDL_GetError()));
    // The canvas takes over the renderer and destroys it, so nothing here frees it.
    canvas_.reset(new SdlCanvas(renderer, view));
}

Offscreen::~Offscreen() = default;

int Offscreen::width() const {
    return surface_->w;
}
int Offscreen::height() const {
    return surface_->h;
}

void Offscreen::finishDrawing() const {
    // The canvas puts a clear off until something is drawn over it, so a picture that was only
    // cleared gets its colour here. The flush must follow, since it also runs the commands this
    // step queues.
    canvas_->settleClear();
    SDL_RenderFlush(canvas_->renderer());
}

bool Offscreen::savePng(const std::filesystem::path& file) const {
    finishDrawing();
    std::vector<std::uint8_t> png;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        logMessage("cannot write screenshot " + file.string() + ": " + SDL_GetError());
        return false;
    }
    stream->hidden.unknown.data1 = &png;
    stream->write = appendToBytes;
    stream->seek = endOfBytes;
    stream->close = closeBytes;
    // The last argument makes SDL_image close the stream, on failure too, so neither path below
    // frees it. Encoding comes before the file is touched: when it fails, an existing file stays
    // as it was.
    if (IMG_SavePNG_RW(surface_.get(), stream, 1) != 0) {
        logMessage("cannot encode screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    std::string problem;
    if (writeWholeFile(file, png, problem)) return true;
    logMessage("cannot write screenshot " + file.string() + ": " + problem);
    return false;
}

Rgba Offscreen::pixel(int x, int y) const {
    // Checked before any address is formed, as the row arithmetic below has no bounds of its own.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    finishDrawing();
    // The pitch is the length of a row in bytes and may include padding, so rows are stepped in
    // bytes and only then indexed as 32-bit pixels. With a pitch of 2160, pixel (2, 3) starts at
    // byte 3 * 2160 + 2 * 4 = 6488.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Rgba c;
    // Unpacks by the surface's own format, ARGB8888: 0x80FF0000 gives red 255 and alpha 128.
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace kiln
