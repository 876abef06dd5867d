// Screens are shown and hidden by moving their layer, never rebuilt.
#include "screens/baseLayer.h"

// game
#include "data/NonVolSettings.h"
#include "screens/GameData.h"

namespace quorvex {

void baseLayer::show_Layer(kiln::ColorLayer* layer) {
    layer->setPosition(0, 0);
}

void baseLayer::hide_Layer(kiln::ColorLayer* layer) {
    layer->setPosition(-3 * GameData::SCREEN_WIDTH, 0);
}

bool baseLayer::orientation_Layer(kiln::ColorLayer* layer, int) {
    return isShown(layer);
}

// Compares with the exact point hide_Layer() sets, so the two expressions must stay identical; a
// layer anywhere else counts as shown.
bool baseLayer::isShown(const kiln::ColorLayer* layer) {
    return layer->position() != kiln::Point(-3 * GameData::SCREEN_WIDTH, 0);
}

void baseLayer::createScreenLayer(kiln::ColorLayer*& slot) {
    // Black when darkBright is set, white otherwise.
    std::uint8_t shade = NonVolSettings::getInstance()->darkBright ? 0 : 255;
    kiln::ColorLayer* layer = kiln::ColorLayer::create({shade, shade, shade, 255});
    // The slot owns one reference, which keeps the layer alive without a parent; the replaced
    // layer's reference is given up.
    layer->retain();
    if (slot) slot->release();
    slot = layer;
}

}  // namespace quorvex
