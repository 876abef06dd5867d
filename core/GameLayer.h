// The play board: the 10 x 10 cells, the tray of three pieces, scores and the time-play clock.
#pragma once

// game
#include "screens/baseLayer.h"

namespace quorvex {

class GameLayer : public baseLayer {
  public:
    static kiln::ColorLayer* _layer;

    GameLayer();

    void show();
    void hide();
    void orientation_Layer(int orientation);
    void gameover_Restart();
    void restoreRestore();
    void deliverGroupBoxes();
    void checkGameOver();
    void restoreBackup();
    void updateCurrentScoreLabel();
    void moreBlocks();
    void changeBgBtnColor();
};

}  // namespace quorvex
