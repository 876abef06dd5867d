// Quads, pictures and clips on an SDL renderer in the view's show-all mapping.
#include "engine/render/sdl/SdlCanvas.h"

// standard library
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// libraries
#include <SDL.h>

// engine
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace kiln {

namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Pictures keep their decoded byte order: blending it into the window's order measured no slower
// than blending the window's own, and the copies pre-scaled in it blend to the very pixels the
// renderer's own scaling gives.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGBA32;

// The picture as an SDL texture; null, with a message, when it cannot be uploaded.
SDL_Texture* upload(SDL_Renderer* renderer, const Texture& picture) {
    // Decoded first: the decoder's own buffers are gone before the texture takes its memory.
    const std::uint8_t* pixels = picture.pixels().data();
    SDL_Texture* texture = SDL_CreateTexture(renderer, kPictureFormat, SDL_TEXTUREACCESS_STATIC,
                                             picture.width(), picture.height());
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels, picture.width() * 4) == 0) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        picture.releasePixels();  // the renderer's copy is the one kept
        return texture;
    }
    logMessage("cannot upload picture " + picture.name() + " (" + std::to_string(picture.width()) +
               " x " + std::to_string(picture.height()) + "): " + SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
}

// A picture's SDL textures, one per renderer that drew it, and on a software renderer the
// copies of its parts pre-scaled to the sizes they are drawn at. A renderer frees its textures
// when it is destroyed, so an entry whose renderer is gone is only forgotten.
class UploadedPicture : public Texture::BackendData {
  public:
    struct Scaled {
        SDL_Rect source;
        int width, height;
        SDL_Texture* texture;  // null: seen once, not made yet
        std::uint64_t lastFrame;
        SDL_Rect opaque{};              // a rectangle of it with no transparency at all, or empty
        SDL_Texture* middle = nullptr;  // that rectangle in the target's own format

        void destroy() const {
            if (texture) SDL_DestroyTexture(texture);
            if (middle) SDL_DestroyTexture(middle);
        }
    };
    struct Entry {
        std::weak_ptr<SDL_Renderer> renderer;
        SDL_Texture* texture = nullptr;  // the whole picture; null: not uploaded (now)
        bool failed = false;             // the upload failed and was reported
        std::uint64_t lastWhole = 0;     // the last frame that drew from the whole picture
        std::vector<Scaled> scaled;

        void destroy() const {
            if (renderer.expired()) return;
            if (texture) SDL_DestroyTexture(texture);
            for (const Scaled& copy : scaled) copy.destroy();
        }
    };

    UploadedPicture() { everyOne().push_back(this); }
    ~UploadedPicture() override {
        for (const Entry& entry : entries_) entry.destroy();
        std::erase(everyOne(), this);
    }
    UploadedPicture(const UploadedPicture&) = delete;
    UploadedPicture& operator=(const UploadedPicture&) = delete;

    // Every picture with an upload, so that a canvas can let go of what it no longer draws
    // (main thread only, as all drawing).
    static std::vector<UploadedPicture*>& everyOne() {
        static std::vector<UploadedPicture*> pictures;
        return pictures;
    }
    // The picture's entry for this renderer, or null when it has none.
    Entry* find(const std::shared_ptr<SDL_Renderer>& renderer) {
        for (Entry& entry : entries_)
            if (entry.renderer.lock() == renderer) return &entry;
        return nullptr;
    }

    // The picture's entry for this renderer.
    Entry& on(const std::shared_ptr<SDL_Renderer>& renderer) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.renderer.expired(); });
        for (Entry& entry : entries_)
            if (entry.renderer.lock() == renderer) return entry;
        entries_.push_back({renderer, nullptr, false, 0, {}});
        return entries_.back();
    }

  private:
    std::vector<Entry> entries_;
};

UploadedPicture::Entry& uploaded(const Texture& picture,
                                 const std::shared_ptr<SDL_Renderer>& renderer) {
    auto* data = dynamic_cast<UploadedPicture*>(picture.backendData());
    if (!data) {
        auto fresh = std::make_unique<UploadedPicture>();
        data = fresh.get();
        picture.setBackendData(std::move(fresh));
    }
    return data->on(renderer);
}

// The whole picture on the entry's renderer, uploaded (decoded again if need be) when it is not;
// null when it cannot be.
SDL_Texture* whole(UploadedPicture::Entry& entry, const Texture& picture, SDL_Renderer* renderer,
                   std::uint64_t frame) {
    entry.lastWhole = frame;
    if (!entry.texture && !entry.failed) {
        entry.texture = upload(renderer, picture);
        entry.failed = !entry.texture;
    }
    return entry.texture;
}

// A picture drawn only through its pre-scaled copies for this many frames lets its whole upload
// go: at a window smaller than the pictures were made for, the copies are a fraction of it.
constexpr std::uint64_t kWholeKeptFrames = 60;

void dropIdleWhole(UploadedPicture::Entry& entry, std::uint64_t frame) {
    if (entry.texture && frame > entry.lastWhole + kWholeKeptFrames) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
}

// Every so many frames the canvas looks over all its uploads: the whole pictures of a screen no
// longer drawn (the menu's cards behind the board, say) go too, not only those of pictures still
// drawn through their copies.
constexpr std::uint64_t kSweepFrames = 60;

void dropIdleWholes(const std::shared_ptr<SDL_Renderer>& renderer, std::uint64_t frame) {
    for (UploadedPicture* picture : UploadedPicture::everyOne())
        if (UploadedPicture::Entry* entry = picture->find(renderer)) dropIdleWhole(*entry, frame);
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// A copy of the part of the picture scaled to size by the renderer's own linear scaling, with
// no blending, so that drawing it unscaled gives the pixels the renderer would have drawn
// scaling it there and then. Null when the renderer cannot make one.
// A centred rectangle of the pixels (RGBA bytes, rows of width) whose alpha is full everywhere:
// the opaque run of its middle row and column, cut down until none of it lets light through.
SDL_Rect opaqueMiddle(const std::vector<std::uint8_t>& rgba, int width, int height) {
    auto opaque = [&](int x, int y) {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] == 0xff;
    };
    int left = width / 2, right = width / 2, top = height / 2, bottom = height / 2;
    if (!opaque(left, top)) return {};
    while (left > 0 && opaque(left - 1, height / 2)) --left;
    while (right + 1 < width && opaque(right + 1, height / 2)) ++right;
    while (top > 0 && opaque(width / 2, top - 1)) --top;
    while (bottom + 1 < height && opaque(width / 2, bottom + 1)) ++bottom;
    for (;;) {
        bool whole = true;
        for (int y = top; y <= bottom && whole; ++y) whole = opaque(left, y) && opaque(right, y);
        for (int x = left; x <= right && whole; ++x) whole = opaque(x, top) && opaque(x, bottom);
        if (whole) break;
        if (left >= right || top >= bottom) return {};
        ++left, --right, ++top, --bottom;
    }
    // the edges are opaque; a rounded or soft outline leaves the inside opaque as well
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!opaque(x, y)) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The opaque middle of a copy's pixels (RGBA bytes) in the target's format: drawn without blending,
// it is a plain copy of memory.
SDL_Texture* middleOf(SDL_Renderer* renderer, const std::vector<std::uint8_t>& rgba, int width,
                      const SDL_Rect& middle, std::uint32_t targetFormat) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, targetFormat, SDL_TEXTUREACCESS_STATIC, middle.w, middle.h);
    if (!texture) return nullptr;
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(middle.w) * middle.h * 4);
    const std::uint8_t* from = &rgba[(static_cast<std::size_t>(middle.y) * width + middle.x) * 4];
    if (SDL_ConvertPixels(middle.w, middle.h, kPictureFormat, from, width * 4, targetFormat,
                          converted.data(), middle.w * 4) != 0 ||
        SDL_UpdateTexture(texture, nullptr, converted.data(), middle.w * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

// Makes copy.texture: the copy's part of the picture scaled to its size by the renderer's own
// linear scaling, with no blending, so that drawing it unscaled gives the pixels the renderer
// would have drawn scaling it there and then; and its opaque middle. Leaves it null when the
// renderer cannot make one.
void makeCopy(SDL_Renderer* renderer, SDL_Texture* picture, std::uint32_t targetFormat,
              UploadedPicture::Scaled& copy) {
    const int width = copy.width, height = copy.height;
    copy.texture =
        SDL_CreateTexture(renderer, kPictureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy.texture) return;
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    bool made = SDL_SetRenderTarget(renderer, copy.texture) == 0;
    if (made) {
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        made = SDL_RenderCopy(renderer, picture, &copy.source, nullptr) == 0;
        const bool read = made && SDL_RenderReadPixels(renderer, nullptr, kPictureFormat,
                                                       pixels.data(), width * 4) == 0;
        copy.opaque = read ? opaqueMiddle(pixels, width, height) : SDL_Rect{};
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, target);
    }
    if (!made) {
        SDL_DestroyTexture(copy.texture);
        copy.texture = nullptr;
        return;
    }
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    if (copy.opaque.w > 0)
        copy.middle = middleOf(renderer, pixels, width, copy.opaque, targetFormat);
}

// How many sizes of one picture are remembered, and how many bytes of pre-scaled copies it may
// keep: twice its own, so that every part of a panel or a font page drawn at one or two sizes has
// room, while sizes that change every frame (a scaling animation) are never copied.
constexpr std::size_t kRememberedSizes = 64;
std::size_t copyBudget(const Texture& picture) {
    return 2 * static_cast<std::size_t>(picture.width()) * picture.height() * 4 + 64 * 1024;
}

// The pre-scaled copy to draw for the part of the picture at this size, made when the same size
// is asked for again in the same or the next frame; null: let the renderer scale it.
const UploadedPicture::Scaled* drawnAtSize(UploadedPicture::Entry& entry, const Texture& picture,
                                           SDL_Renderer* renderer, std::uint32_t targetFormat,
                                           const SDL_Rect& source, int width, int height,
                                           std::uint64_t frame) {
    auto& sizes = entry.scaled;
    auto it = std::find_if(sizes.begin(), sizes.end(), [&](const UploadedPicture::Scaled& s) {
        return s.width == width && s.height == height && sameRect(s.source, source);
    });
    if (it == sizes.end()) {
        if (sizes.size() == kRememberedSizes) {
            auto oldest = std::min_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) {
                return a.lastFrame < b.lastFrame;
            });
            oldest->destroy();
            sizes.erase(oldest);
        }
        sizes.push_back({source, width, height, nullptr, frame});
        return nullptr;
    }
    const bool again = it->lastFrame + 1 >= frame;
    it->lastFrame = frame;
    if (it->texture) return &*it;
    if (!again) return nullptr;
    if (SDL_Texture* original = whole(entry, picture, renderer, frame))
        makeCopy(renderer, original, targetFormat, *it);
    // Past the budget, the copies drawn least recently go.
    std::size_t bytes = 0;
    for (const auto& s : sizes)
        if (s.texture)
            bytes += static_cast<std::size_t>(s.width) * s.height * 4 * (s.middle ? 2 : 1);
    while (bytes > copyBudget(picture)) {
        auto oldest = sizes.end();
        for (auto s = sizes.begin(); s != sizes.end(); ++s)
            if (s->texture && s->lastFrame < frame &&
                (oldest == sizes.end() || s->lastFrame < oldest->lastFrame))
                oldest = s;
        if (oldest == sizes.end()) break;
        bytes -=
            static_cast<std::size_t>(oldest->width) * oldest->height * 4 * (oldest->middle ? 2 : 1);
        oldest->destroy();
        oldest->texture = oldest->middle = nullptr;
    }
    return it->texture ? &*it : nullptr;
}

// Draws a pre-scaled copy at area, unmirrored; its opaque middle, when it has one and the tint
// leaves it opaque, is copied without blending: the same pixels, for a fraction of the cost.
void drawCopy(SDL_Renderer* renderer, const UploadedPicture::Scaled& copy, const SDL_Rect& area,
              Rgba tint) {
    SDL_SetTextureColorMod(copy.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(copy.texture, tint.a);
    const SDL_Rect& o = copy.opaque;
    if (!copy.middle || tint.a != 255) {
        SDL_RenderCopy(renderer, copy.texture, nullptr, &area);
        return;
    }
    const int w = copy.width, h = copy.height;
    // the band above the middle, the one below, and the two beside it
    const SDL_Rect bands[4] = {{0, 0, w, o.y},
                               {0, o.y + o.h, w, h - o.y - o.h},
                               {0, o.y, o.x, o.h},
                               {o.x + o.w, o.y, w - o.x - o.w, o.h}};
    for (const SDL_Rect& band : bands) {
        if (band.w <= 0 || band.h <= 0) continue;
        SDL_Rect to{area.x + band.x, area.y + band.y, band.w, band.h};
        SDL_RenderCopy(renderer, copy.texture, &band, &to);
    }
    SDL_SetTextureColorMod(copy.middle, tint.r, tint.g, tint.b);
    SDL_Rect to{area.x + o.x, area.y + o.y, o.w, o.h};
    SDL_RenderCopy(renderer, copy.middle, nullptr, &to);
}

SDL_Color sdlColor(Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

int whole(float pixels) {
    return static_cast<int>(std::lround(pixels));
}

// Edges rounded one by one, so that quads sharing an edge neither overlap nor leave a gap.
SDL_Rect wholePixels(float left, float top, float right, float bottom) {
    return {whole(left), whole(top), whole(right) - whole(left), whole(bottom) - whole(top)};
}

using PixelQuad = std::array<SDL_FPoint, 4>;  // bottom left, bottom right, top right, top left

// A quad whose edges run along the pixel axes, as a rectangle and the mirroring that maps the
// picture onto it.
struct Upright {
    SDL_Rect area;
    SDL_RendererFlip flip;
};

std::optional<Upright> upright(const PixelQuad& p) {
    auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    if (!same(p[0].y, p[1].y) || !same(p[3].y, p[2].y) || !same(p[0].x, p[3].x) ||
        !same(p[1].x, p[2].x))
        return std::nullopt;
    int flip = SDL_FLIP_NONE;
    if (p[1].x < p[0].x) flip |= SDL_FLIP_HORIZONTAL;  // the picture's left edge is on the right
    if (p[0].y < p[3].y) flip |= SDL_FLIP_VERTICAL;    // its bottom edge is at the top
    return Upright{wholePixels(std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y),
                               std::max(p[0].x, p[1].x), std::max(p[0].y, p[3].y)),
                   static_cast<SDL_RendererFlip>(flip)};
}

// The software renderer blits two triangles of one call that form an upright rectangle, and
// mirrors a quarter-turned picture when it does so. One triangle per call leaves it nothing to
// pair.
void drawTriangles(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Vertex (&vertices)[6]) {
    SDL_RenderGeometry(renderer, picture, vertices, 3, nullptr, 0);
    SDL_RenderGeometry(renderer, picture, vertices + 3, 3, nullptr, 0);
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const View& view, std::uint32_t targetFormat)
    : renderer_(renderer, SDL_DestroyRenderer), view_(view), targetFormat_(targetFormat) {
    SDL_RendererInfo info;
    // Scaling costs a software renderer most of a frame; the GPU scales for nothing.
    prescale_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                SDL_RenderTargetSupported(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    updateMapping();
}

SdlCanvas::~SdlCanvas() = default;

void SdlCanvas::updateMapping() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer(), &width, &height);
    View target = view_;  // the same show-all policy, with the target's size as the frame
    target.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    Rect port = target.viewport();
    origin_ = {port.minX(), port.maxY()};
    scale_ = target.scale();
    SDL_Rect area = wholePixels(port.minX(), port.minY(), port.maxX(), port.maxY());
    viewport_ = {area.x, area.y, area.w, area.h};
    letterboxed_ = area.x > 0 || area.y > 0 || area.w < width || area.h < height;
    clips_.assign(1, viewport_);
}

SDL_FPoint SdlCanvas::toPixels(Point design) const {
    return {origin_.x + design.x * scale_, origin_.y - design.y * scale_};
}

std::array<SDL_FPoint, 4> SdlCanvas::toPixels(const Quad& quad) const {
    return {toPixels(quad.corners[0]), toPixels(quad.corners[1]), toPixels(quad.corners[2]),
            toPixels(quad.corners[3])};
}

void SdlCanvas::applyClip() const {
    const PixelRect& clip = clips_.back();
    SDL_Rect rect{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer(), &rect);  // an empty clip draws nothing: see clippedAway()
}

bool SdlCanvas::outsideClip(const SDL_Rect& area) const {
    const PixelRect& clip = clips_.back();
    return area.w <= 0 || area.h <= 0 || area.x >= clip.x + clip.w || area.y >= clip.y + clip.h ||
           area.x + area.w <= clip.x || area.y + area.h <= clip.y;
}

bool SdlCanvas::covers(const SDL_Rect& area) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer(), &width, &height);
    return area.x <= 0 && area.y <= 0 && area.x + area.w >= width && area.y + area.h >= height;
}

void SdlCanvas::clear(Rgba color) {
    updateMapping();
    if (++frame_ % kSweepFrames == 0) dropIdleWholes(renderer_, frame_);
    pendingClear_ = color;  // painted before the first drawing that does not cover it all
    applyClip();
}

void SdlCanvas::settleClear() {
    if (!pendingClear_) return;
    const Rgba color = *pendingClear_;
    pendingClear_.reset();
    SDL_RenderSetClipRect(renderer(), nullptr);
    if (!letterboxed_) {
        SDL_SetRenderDrawColor(renderer(), color.r, color.g, color.b, color.a);
        SDL_RenderClear(renderer());
    } else {
        SDL_SetRenderDrawColor(renderer(), 0, 0, 0, 255);  // the bars
        SDL_RenderClear(renderer());
        SDL_SetRenderDrawColor(renderer(), color.r, color.g, color.b, color.a);
        SDL_Rect port{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer(), &port);
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
    }
    applyClip();
}

void SdlCanvas::fill(const Quad& quad, Rgba color) {
    if (color.a == 0 || clippedAway()) return;
    PixelQuad corners = toPixels(quad);
    std::optional<Upright> rect = upright(corners);
    // An opaque fill over the whole target leaves nothing of the clear to see.
    if (rect && color.a == 255 && !letterboxed_ && clips_.size() == 1 && covers(rect->area))
        pendingClear_.reset();
    settleClear();
    if (rect) {
        if (outsideClip(rect->area)) return;
        // An opaque fill replaces what is below: the same pixels as blending, at a fraction of the
        // cost in the software renderer.
        SDL_SetRenderDrawBlendMode(renderer(),
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer(), color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer(), &rect->area);
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Vertex vertices[6];
    for (int i = 0; i < 6; ++i) vertices[i] = {corners[kQuadIndices[i]], sdlColor(color), {0, 0}};
    drawTriangles(renderer(), nullptr, vertices);
}

void SdlCanvas::drawTexture(const Texture& texture, const Rect& source, const Quad& quad,
                            Rgba tint) {
    if (tint.a == 0 || clippedAway() || texture.width() <= 0 || texture.height() <= 0) return;
    UploadedPicture::Entry& entry = uploaded(texture, renderer_);
    if (entry.failed) return;
    settleClear();
    SDL_Texture* picture = nullptr;
    PixelQuad corners = toPixels(quad);
    if (std::optional<Upright> rect = upright(corners)) {
        SDL_Rect from = wholePixels(source.minX(), source.minY(), source.maxX(), source.maxY());
        if (outsideClip(rect->area) || from.w <= 0 || from.h <= 0) return;
        const bool scaled = from.w != rect->area.w || from.h != rect->area.h;
        if (scaled && prescale_) {
            if (const auto* copy = drawnAtSize(entry, texture, renderer(), targetFormat_, from,
                                               rect->area.w, rect->area.h, frame_);
                copy && rect->flip == SDL_FLIP_NONE) {
                drawCopy(renderer(), *copy, rect->area, tint);
                dropIdleWhole(entry, frame_);
                return;
            } else if (copy) {
                picture = copy->texture;
                from = {0, 0, rect->area.w, rect->area.h};
            }
        }
        if (!picture) picture = whole(entry, texture, renderer(), frame_);
        if (!picture) return;
        SDL_SetTextureColorMod(picture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(picture, tint.a);
        SDL_RenderCopyEx(renderer(), picture, &from, &rect->area, 0, nullptr, rect->flip);
        return;
    }
    picture = whole(entry, texture, renderer(), frame_);
    if (!picture) return;
    SDL_SetTextureColorMod(picture, 255, 255, 255);  // the vertices carry the tint
    SDL_SetTextureAlphaMod(picture, 255);
    float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    float u0 = source.minX() / w, u1 = source.maxX() / w;
    float v0 = source.minY() / h, v1 = source.maxY() / h;  // v0: the top row of the source
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Vertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        int corner = kQuadIndices[i];
        vertices[i] = {corners[corner], sdlColor(tint), uv[corner]};
    }
    drawTriangles(renderer(), picture, vertices);
}

void SdlCanvas::pushClip(const Rect& worldRect) {
    SDL_FPoint topLeft = toPixels({worldRect.minX(), worldRect.maxY()});
    SDL_FPoint bottomRight = toPixels({worldRect.maxX(), worldRect.minY()});
    SDL_Rect inner = wholePixels(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    const PixelRect& outer = clips_.back();
    int x0 = std::max(inner.x, outer.x), y0 = std::max(inner.y, outer.y);
    int x1 = std::min(inner.x + inner.w, outer.x + outer.w);
    int y1 = std::min(inner.y + inner.h, outer.y + outer.h);
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlCanvas::popClip() {
    if (clips_.size() > 1) clips_.pop_back();  // the viewport itself is never popped
    applyClip();
}

}  // namespace kiln
