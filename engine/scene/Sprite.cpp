// Sprite construction from named pictures and its textured quad.
#include "engine/scene/Sprite.h"

// standard library
#include <utility>

// engine
#include "engine/base/RunningEngine.h"
#include "engine/render/Canvas.h"
#include "engine/scene/TextureCache.h"

namespace kiln {

// Shows a texture, or a rectangle of it, as one tinted quad. Creation goes through setTexture(),
// which selects the whole picture, and setTextureRect() makes the content size follow the selected
// rectangle, which draw() then maps onto the node's quad.
Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Texture* Sprite::requirePicture(std::string_view pictureName) {
    return runningEngine().textures.require(pictureName);
}

Sprite* Sprite::create(std::string_view pictureName) {
    return makeShowing<Sprite>(requirePicture(pictureName));
}

Sprite* Sprite::create(std::string_view pictureName, const Rect& sourceRect) {
    Sprite* sprite = create(pictureName);
    // Set after create(), since setTexture() has just selected the whole picture.
    sprite->setTextureRect(sourceRect);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return makeShowing<Sprite>(texture);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A null texture leaves the rectangle and content size as they were; draw() then paints
    // nothing.
    if (texture)
        setTextureRect(
            {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
}

void Sprite::setTexture(std::string_view pictureName) {
    setTexture(requirePicture(pictureName));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    if (!texture_ || tint.a == 0) return;
    Quad quad = Quad::of(world, contentSize());
    if (flippedX_) {
        // Swapping corners in pairs mirrors the picture within the same area.
        std::swap(quad.corners[0], quad.corners[1]);
        std::swap(quad.corners[2], quad.corners[3]);
    }
    canvas.drawTexture(*texture_, rect_, quad, tint);
}

}  // namespace kiln
