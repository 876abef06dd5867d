// A widget that shows one picture stretched over its content rectangle.
#pragma once

// standard library
#include <string_view>

// engine
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace kiln {

class ImageView : public Widget {
  public:
    // A missing picture stops the program with its name; "" shows nothing.
    static ImageView* create(std::string_view pictureName = "");

    // Replaces the picture; the content size follows it.
    void loadTexture(std::string_view pictureName);
    Texture* texture() const { return picture_.get(); }

  protected:
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;

  private:
    Retained<Texture> picture_;
};

}  // namespace kiln
