// The canvas on an SDL renderer, shared by the window and the offscreen picture so both draw alike.
#pragma once

// standard library
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// engine
#include "engine/render/Canvas.h"
#include "engine/render/View.h"

struct SDL_FPoint;
struct SDL_Rect;
struct SDL_Renderer;

namespace kiln {

// Maps design units (origin bottom left, y up) to the renderer's pixels by the view's show-all
// policy: the design area is scaled uniformly, centred, and the bars around it stay black.
// Quads that stay upright on screen are drawn as rectangle copies (the fast path of every
// renderer); turned ones go through SDL_RenderGeometry, so any rotation and scale of parents is
// drawn as given.
// Colours are straight alpha: a tint multiplies the picture, its alpha multiplies the picture's.
// Each picture is uploaded once per renderer and kept in the texture's backend slot. On a software
// renderer, the parts of pictures drawn at one size frame after frame are kept pre-scaled to it, so
// that each frame only blends them.
class SdlCanvas : public Canvas {
  public:
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Starts a picture: takes the view's current design resolution and the target's current
    // size, paints the bars black and the design area in the colour, and drops every clip. The
    // paint waits for the first drawing, which may cover it all.
    void clear(Rgba color) override;
    void fill(const Quad& quad, Rgba color) override;
    void drawTexture(const Texture& texture, const Rect& source, const Quad& quad,
                     Rgba tint) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

  private:
    friend class Offscreen;
    friend class Window;

    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
    };

    // Takes ownership of the renderer; view must outlive the canvas.
    SdlCanvas(SDL_Renderer* renderer, const View& view);
    SDL_Renderer* renderer() const { return renderer_.get(); }
    // Paints the clear still owed; before the picture is shown or read.
    void settleClear();

    void updateMapping();
    SDL_FPoint toPixels(Point design) const;
    std::array<SDL_FPoint, 4> toPixels(const Quad& quad) const;
    void applyClip() const;
    bool covers(const SDL_Rect& area) const;       // the whole target
    bool outsideClip(const SDL_Rect& area) const;  // nothing of it shows: empty or clipped away
    bool clippedAway() const { return clips_.back().empty(); }

    std::shared_ptr<SDL_Renderer> renderer_;  // cached pictures watch it to know it is gone
    const View& view_;
    Point origin_;                  // the design origin (bottom left of the design area) in pixels
    float scale_ = 1;               // pixels per design unit
    PixelRect viewport_;            // the design area in pixels
    bool letterboxed_ = false;      // the design area leaves bars in the target
    std::vector<PixelRect> clips_;  // the viewport, then each pushed clip intersected
    std::optional<Rgba> pendingClear_;  // the colour clear() asked for, not painted yet
    bool prescale_ = false;             // keep pictures pre-scaled to their drawn sizes
    std::uint64_t frame_ = 0;           // pictures started, for how recently a size was drawn
};

}  // namespace kiln
