// The board screen. Cells, pieces and rules are built on this screen layer.
#include "core/GameLayer.h"

namespace quorvex {

kiln::ColorLayer* GameLayer::_layer = nullptr;

GameLayer::GameLayer() {
    createScreenLayer(_layer);
    hide_Layer(_layer);
}

void GameLayer::show() {
    show_Layer(_layer);
}
void GameLayer::hide() {
    hide_Layer(_layer);
}
void GameLayer::orientation_Layer(int orientation) {
    baseLayer::orientation_Layer(_layer, orientation);
}
void GameLayer::gameover_Restart() {}
void GameLayer::restoreRestore() {}
void GameLayer::deliverGroupBoxes() {}
void GameLayer::checkGameOver() {}
void GameLayer::restoreBackup() {}
void GameLayer::updateCurrentScoreLabel() {}
void GameLayer::moreBlocks() {}
void GameLayer::changeBgBtnColor() {}

}  // namespace quorvex
