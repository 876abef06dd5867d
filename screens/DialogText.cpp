// Dialog texts: made in the language's font at the screen's scale, fitted to their places.
#include "screens/DialogText.h"

// game
#include "data/LanguageManager.h"
#include "screens/GameData.h"

namespace quorvex {

kiln::Label* dialogText(float size, kiln::Rgb color) {
    kiln::Label* label =
        kiln::Label::create("", LanguageManager::getFont(), size * GameData::fScaleFactorW);
    label->setTextColor(color);
    return label;
}

void fitOnto(kiln::Label* label, const kiln::Widget* place) {
    const float room = place->contentSize().width * place->scaleX();
    const float width = label->contentSize().width;
    label->setScale(width > room ? room / width : 1.f);
    label->setPosition(place->position());
}

}  // namespace quorvex
