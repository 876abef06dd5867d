// The toast node: short queued messages over every scene, registered as the engine's overlay.
#pragma once

// engine
#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace quorvex {

class Notification : public kiln::Node {
  public:
    // The one toast node, created on first use in the given colour and never destroyed.
    static Notification* getInstance(kiln::Rgb color);

    kiln::Rgb textColor() const { return color_; }

  private:
    explicit Notification(kiln::Rgb color) : color_(color) {}
    kiln::Rgb color_;
};

}  // namespace quorvex
