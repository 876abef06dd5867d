// A picture (or a rectangle of one) drawn as a node, tinted by its colour and opacity.
#pragma once

// standard library
#include <string_view>

// engine
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kiln {

class Sprite : public Node {
  public:
    // A missing picture stops the program with its name: sprites are built from packaged assets.
    static Sprite* create(std::string_view pictureName);
    static Sprite* create(std::string_view pictureName, const Rect& sourceRect);
    static Sprite* createWithTexture(Texture* texture);
    Sprite();

    // Replaces the picture; the content size follows the new picture.
    void setTexture(Texture* texture);
    void setTexture(std::string_view pictureName);
    Texture* texture() const { return texture_.get(); }
    // The part of the picture shown, in pixels from its top left; also becomes the content size.
    void setTextureRect(const Rect& rect);
    const Rect& textureRect() const { return rect_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }

  protected:
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;

    // A new sprite of kind S showing the texture, autoreleased.
    template <class S>
    static S* makeShowing(Texture* texture) {
        S* sprite = make<S>();
        sprite->setTexture(texture);
        return sprite;
    }
    // A packaged picture; a missing one stops the program with its name.
    static Texture* requirePicture(std::string_view pictureName);

  private:
    Retained<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false;
};

}  // namespace kiln
