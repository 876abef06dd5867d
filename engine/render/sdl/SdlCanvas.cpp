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
#include "engine/scene/Texture.h"

namespace kiln {

namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// A picture's SDL textures, one per renderer that drew it. A renderer frees its textures when it
// is destroyed, so an entry whose renderer is gone is only forgotten.
class UploadedPicture : public Texture::BackendData {
  public:
    ~UploadedPicture() override {
        for (const Entry& entry : entries_)
            if (entry.texture && !entry.renderer.expired()) SDL_DestroyTexture(entry.texture);
    }

    // The picture on this renderer, uploaded on first use; null when it cannot be uploaded.
    SDL_Texture* on(const std::shared_ptr<SDL_Renderer>& renderer, const Texture& picture) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.renderer.expired(); });
        for (const Entry& entry : entries_)
            if (entry.renderer.lock() == renderer) return entry.texture;
        entries_.push_back({renderer, upload(renderer.get(), picture)});
        return entries_.back().texture;
    }

  private:
    struct Entry {
        std::weak_ptr<SDL_Renderer> renderer;
        SDL_Texture* texture;  // null: the upload failed and was reported
    };

    static SDL_Texture* upload(SDL_Renderer* renderer, const Texture& picture) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              picture.width(), picture.height());
        if (texture && SDL_UpdateTexture(texture, nullptr, picture.pixels().data(),
                                         picture.width() * 4) == 0) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            return texture;
        }
        logMessage("cannot upload picture " + picture.name() + " (" +
                   std::to_string(picture.width()) + " x " + std::to_string(picture.height()) +
                   "): " + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }

    std::vector<Entry> entries_;
};

SDL_Texture* uploaded(const Texture& picture, const std::shared_ptr<SDL_Renderer>& renderer) {
    auto* data = dynamic_cast<UploadedPicture*>(picture.backendData());
    if (!data) {
        auto fresh = std::make_unique<UploadedPicture>();
        data = fresh.get();
        picture.setBackendData(std::move(fresh));
    }
    return data->on(renderer, picture);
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

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const View& view)
    : renderer_(renderer, SDL_DestroyRenderer), view_(view) {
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

void SdlCanvas::clear(Rgba color) {
    updateMapping();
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
    if (std::optional<Upright> rect = upright(corners)) {
        if (rect->area.w <= 0 || rect->area.h <= 0) return;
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
    SDL_Texture* picture = uploaded(texture, renderer_);
    if (!picture) return;
    PixelQuad corners = toPixels(quad);
    if (std::optional<Upright> rect = upright(corners)) {
        SDL_Rect from = wholePixels(source.minX(), source.minY(), source.maxX(), source.maxY());
        if (rect->area.w <= 0 || rect->area.h <= 0 || from.w <= 0 || from.h <= 0) return;
        SDL_SetTextureColorMod(picture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(picture, tint.a);
        SDL_RenderCopyEx(renderer(), picture, &from, &rect->area, 0, nullptr, rect->flip);
        return;
    }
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
