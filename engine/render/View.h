// The view: frame size in pixels, the design resolution with the show-all policy, point conversion.
#pragma once

// standard library
#include <optional>
#include <string>

// engine
#include "engine/base/Geometry.h"

namespace kiln {

class View {
  public:
    // Bands along the frame's edges that the design keeps out of (a phone's notch and rounded
    // corners: the page's safe-area insets), in pixels.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        constexpr bool operator==(const Insets&) const = default;
    };

    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    void setFrameSize(Size pixels) { frame_ = pixels; }
    Size frameSize() const { return frame_; }
    void setSafeInsets(Insets pixels) { insets_ = pixels; }
    Insets safeInsets() const { return insets_; }
    Size safeSize() const;  // the frame without the insets

    // Show all: the whole design area is visible, scaled uniformly and centred (letterboxed) in
    // the frame without its insets.
    void setDesignResolution(Size design) { design_ = design; }
    const std::optional<Size>& designResolution() const { return design_; }

    Size visibleSize() const { return design_.value_or(safeSize()); }  // design units
    float scale() const;                                               // pixels per design unit
    Rect viewport() const;                                             // pixels, origin top left
    // A window point (pixels, origin top left) in design units (origin bottom left).
    Point toDesign(Point windowPixel) const;

  private:
    std::string name_;
    Size frame_{540, 960};
    Insets insets_;
    std::optional<Size> design_;
};

}  // namespace kiln
