// One board cell: a button showing the empty-cell picture, with an overlay for a square or the
// theme's background.
#pragma once

// standard library
#include <string_view>

// engine
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace quorvex {

class BlockBtn : public kiln::Button {
  public:
    static constexpr const char* kEmptyPicture = "1x1bg.png";

    static BlockBtn* create();  // normal picture "1x1bg.png", touch input off

    void initBlock();                         // the hidden overlay at the centre, z 2
    void setBlock(std::string_view picture);  // the overlay shows picture at scale 1, at once
    void hideBlock(float delay);              // wait, shrink to 0 in 0.2 s, then back to default
    static void animationToDefault(kiln::Node* node);  // the theme's empty-cell picture

    kiln::Sprite* overlay() const { return fblock; }

  private:
    kiln::Sprite* fblock = nullptr;  // child; lives as long as the cell
};

}  // namespace quorvex
