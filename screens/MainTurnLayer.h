// The main menu: the three-mode carousel, the best score of the front mode, the service buttons.
#pragma once

// game
#include "screens/baseLayer.h"

namespace quorvex {

class MainTurnLayer : public baseLayer {
  public:
    static kiln::ColorLayer* _layer;

    MainTurnLayer();

    void show();
    void hide();
    void orientation_Layer(int orientation);
    void GameCenterLogin(int success);
    void postScoresOnFacebook();
    void AdverReward(bool rewarded);
    void updateAvatar();
};

}  // namespace quorvex
