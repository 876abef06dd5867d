// A scalable panel: a picture cut 3 x 3 whose corners keep their size while the rest stretches.
#pragma once

// standard library
#include <optional>
#include <string_view>

// engine
#include "engine/scene/Sprite.h"

namespace kiln {

// Widths of the unstretched border, in pixels of the picture's texture rectangle.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const Insets&) const = default;
};

// Starts at the picture's size; setContentSize() stretches it. The corners are drawn at their size
// in the picture, the edges stretch along their length and the middle both ways. Along an axis
// where the panel is smaller than its two caps, or the caps leave no middle in the picture, the
// caps scale in proportion to fill the panel.
class NineSliceSprite : public Sprite {
  public:
    // Without insets a third of each side of the picture stays unscaled. A missing picture stops
    // the program with its name.
    static NineSliceSprite* create(std::string_view pictureName);
    static NineSliceSprite* create(std::string_view pictureName, const Insets& insets);
    static NineSliceSprite* createWithTexture(Texture* texture);

    void setInsets(const Insets& insets) { insets_ = insets; }
    void clearInsets() { insets_.reset(); }  // back to a third of each side
    Insets insets() const;                   // the insets in use

  protected:
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;

  private:
    std::optional<Insets> insets_;  // none: a third of each side
};

}  // namespace kiln
