// A cell's overlay: a square's picture or the theme's background, shrunk away when cleared.
#include "screens/board/BlockBtn.h"

// engine
#include "engine/action/Action.h"

// game
#include "core/BoardRules.h"
#include "screens/board/GroupBoxSprite.h"

namespace quorvex {

namespace {
constexpr int kOverlayZ = 2;
constexpr double kShrinkSeconds = 0.2;
}  // namespace

BlockBtn* BlockBtn::create() {
    auto* cell = kiln::make<BlockBtn>();
    cell->loadPictures(kEmptyPicture);
    return cell;
}

void BlockBtn::initBlock() {
    fblock = kiln::Sprite::create(kEmptyPicture);
    fblock->setVisible(false);
    fblock->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(fblock, kOverlayZ);
}

// A new picture ends a clearing still running, which would otherwise hide it when it ends.
void BlockBtn::setBlock(std::string_view picture) {
    fblock->stopAllActions();
    fblock->setTexture(picture);
    fblock->setScale(1.0f);
    fblock->setVisible(true);
}

void BlockBtn::hideBlock(float delay) {
    fblock->stopAllActions();
    fblock->runAction(
        kiln::act::sequence({kiln::act::delay(delay), kiln::act::scaleTo(kShrinkSeconds, 0.f),
                             kiln::act::callWithNode(&BlockBtn::animationToDefault)}));
}

// A cleared cell looks as any empty cell of the current theme does.
void BlockBtn::animationToDefault(kiln::Node* node) {
    static_cast<kiln::Sprite*>(node)->setTexture(GroupBoxSprite::groupPngName(rules::kEmptyCode));
    node->setScale(1.0f);
    node->setVisible(true);
}

}  // namespace quorvex
