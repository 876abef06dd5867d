// The main menu screen. The carousel and its buttons are built on this screen layer.
#include "screens/MainTurnLayer.h"

namespace quorvex {

kiln::ColorLayer* MainTurnLayer::_layer = nullptr;

MainTurnLayer::MainTurnLayer() {
    createScreenLayer(_layer);
}

void MainTurnLayer::show() {
    show_Layer(_layer);
}
void MainTurnLayer::hide() {
    hide_Layer(_layer);
}
void MainTurnLayer::orientation_Layer(int orientation) {
    baseLayer::orientation_Layer(_layer, orientation);
}
void MainTurnLayer::GameCenterLogin(int) {}
void MainTurnLayer::postScoresOnFacebook() {}
void MainTurnLayer::AdverReward(bool) {}
void MainTurnLayer::updateAvatar() {}

}  // namespace quorvex
