// Cuts the texture rectangle in nine and draws each piece stretched into its place.
#include "engine/scene/NineSliceSprite.h"

// standard library
#include <algorithm>
#include <array>

// engine
#include "engine/render/Canvas.h"

namespace kiln {

namespace {

// Edges of the three bands along one axis: in the picture (from its texture rectangle's start)
// and in the node (from its content origin).
struct Bands {
    std::array<float, 4> source;
    std::array<float, 4> target;
};

// Caps wider than the picture are cut down to share it in proportion. When the caps leave no
// middle to stretch, or the node is smaller than the caps, the caps scale to fill the length.
Bands bands(float sourceStart, float sourceLength, float capBefore, float capAfter,
            float targetLength) {
    float caps = capBefore + capAfter;
    if (caps > sourceLength && caps > 0) {
        capBefore *= sourceLength / caps;
        capAfter *= sourceLength / caps;
        caps = sourceLength;
    }
    float fit = 1;
    if ((caps > targetLength || caps >= sourceLength) && caps > 0) fit = targetLength / caps;
    return {{sourceStart, sourceStart + capBefore, sourceStart + sourceLength - capAfter,
             sourceStart + sourceLength},
            {0, capBefore * fit, targetLength - capAfter * fit, targetLength}};
}

}  // namespace

NineSliceSprite* NineSliceSprite::create(std::string_view pictureName) {
    return makeShowing<NineSliceSprite>(requirePicture(pictureName));
}

NineSliceSprite* NineSliceSprite::create(std::string_view pictureName, const Insets& insets) {
    NineSliceSprite* sprite = create(pictureName);
    sprite->setInsets(insets);
    return sprite;
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture* texture) {
    return makeShowing<NineSliceSprite>(texture);
}

Insets NineSliceSprite::insets() const {
    if (insets_) return *insets_;
    const Rect& rect = textureRect();
    float x = rect.size.width / 3, y = rect.size.height / 3;
    return {x, y, x, y};
}

void NineSliceSprite::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    if (!texture() || tint.a == 0) return;
    const Rect& rect = textureRect();
    const Size size = contentSize();
    const Insets caps = insets();
    // The picture's top band is the node's top band: rows of the source run down, node y runs up.
    Bands columns = bands(rect.minX(), rect.size.width, caps.left, caps.right, size.width);
    Bands rows = bands(rect.minY(), rect.size.height, caps.top, caps.bottom, size.height);
    Affine place = isFlippedX() ? Affine{-1, 0, 0, 1, size.width, 0}.then(world) : world;
    for (int row = 0; row < 3; ++row) {
        float top = size.height - rows.target[row], bottom = size.height - rows.target[row + 1];
        float sourceTop = rows.source[row], sourceHeight = rows.source[row + 1] - sourceTop;
        if (top <= bottom || sourceHeight <= 0) continue;
        for (int column = 0; column < 3; ++column) {
            float left = columns.target[column], right = columns.target[column + 1];
            float sourceLeft = columns.source[column];
            float sourceWidth = columns.source[column + 1] - sourceLeft;
            if (right <= left || sourceWidth <= 0) continue;
            Quad quad{{place.apply({left, bottom}), place.apply({right, bottom}),
                       place.apply({right, top}), place.apply({left, top})}};
            canvas.drawTexture(*texture(), {sourceLeft, sourceTop, sourceWidth, sourceHeight}, quad,
                               tint);
        }
    }
}

}  // namespace kiln
