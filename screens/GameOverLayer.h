// The game-over dialog: the final score in the mode's font, the bookkeeping of a finished game,
// restart, home, a look at the final board, and sharing in one-player mode.
#pragma once

// engine
#include "engine/scene/BitmapLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

// game
#include "screens/DialogLayer.h"

namespace quorvex {

class GameOverLayerDelegate {
  public:
    virtual ~GameOverLayerDelegate() = default;
    virtual void gameover_Restart() = 0;
};

class GameOverLayer : public DialogLayer<GameOverLayer, GameOverLayerDelegate> {
  public:
    static constexpr const char* kLayoutFile = "UI_gameoverlayer_1/UI_gameoverlayer_1.json";

    void initDialog();
    void orientation_Layer(int orientation);
    void show();
    void hide();
    void updateData();

    void menuRestartCB();
    void menuHomeCB();
    void menuTrophyCB();
    void menuShareToFBCB();

    void onTouchEnded(const kiln::Touch& touch) override;

    kiln::BitmapLabel* scoreLabel() const { return fscoreLbl; }

  private:
    // The games-played count, the stored game and the best score of the game just finished.
    void recordFinishedGame();

    kiln::Button* frestartBtn = nullptr;
    kiln::Button* fhomeBtn = nullptr;
    kiln::Button* ftrophyBtn = nullptr;
    kiln::Button* fshareBtn = nullptr;
    kiln::ImageView* fscoreBg = nullptr;
    kiln::Widget* fscorePlaceholder = nullptr;
    kiln::BitmapLabel* fscoreLbl = nullptr;
};

}  // namespace quorvex
