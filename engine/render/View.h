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
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    void setFrameSize(Size pixels) { frame_ = pixels; }
    Size frameSize() const { return frame_; }

    // Show all: the whole design area is visible, scaled uniformly and centred (letterboxed).
    void setDesignResolution(Size design) { design_ = design; }
    const std::optional<Size>& designResolution() const { return design_; }

    Size visibleSize() const { return design_.value_or(frame_); }  // design units
    float scale() const;                                           // pixels per design unit
    Rect viewport() const;                                         // pixels, origin top left
    // A window point (pixels, origin top left) in design units (origin bottom left).
    Point toDesign(Point windowPixel) const;

  private:
    std::string name_;
    Size frame_{540, 960};
    std::optional<Size> design_;
};

}  // namespace kiln
