// The game-over dialog: why the game ended, the final score in the mode's font, the mode's best
// and a badge when this game set it; the bookkeeping of a finished game; restart, home, a look
// at the final board, and sharing in one-player mode.
#pragma once

// standard library
#include <cstdint>
#include <optional>

// engine
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

// game
#include "core/PlaySession.h"
#include "screens/DialogLayer.h"

namespace quorvex {

class GameOverLayerDelegate {
  public:
    virtual ~GameOverLayerDelegate() = default;
    virtual void gameover_Restart() = 0;
    // Whether the finished game ended by time play's clock rather than on a blocked board.
    virtual bool gameover_EndedByTheClock() const = 0;
    // How the game ended (why, its score, its record); nothing while it goes on.
    virtual std::optional<model::Ended> gameover_Ended() const = 0;
    // The dialog is about to show over the board.
    virtual void gameover_Opened() {}
    // The finished game set the mode's best, which is stored now.
    virtual void gameover_BestStored(std::uint32_t best) { (void)best; }
    // The dialog has shrunk away and leaves the screen.
    virtual void gameover_Closed() {}
};

class GameOverLayer : public DialogLayer<GameOverLayer, GameOverLayerDelegate> {
  public:
    static constexpr const char* kLayoutFile = "UI_gameoverlayer_1/UI_gameoverlayer_1.json";
    static constexpr const char* kPanelPicture = "UI_gameoverlayer_1/scorebg.png";  // by day

    void initDialog();
    void orientation_Layer(int orientation);
    void show();
    void hide();
    void updateData();
    void onHidden();

    void menuRestartCB();
    void menuHomeCB();
    void menuTrophyCB();
    void menuShareToFBCB();

    void onTouchEnded(const kiln::Touch& touch) override;

    kiln::BitmapLabel* scoreLabel() const { return fscoreLbl; }
    kiln::Label* titleLabel() const { return ftitleLbl; }
    kiln::Label* bestLabel() const { return fbestLbl; }
    kiln::Label* newBestLabel() const { return fnewBestLbl; }
    kiln::ImageView* newBestBadge() const { return fnewBestImg; }

  private:
    // The games-played count, the stored game and the best score of the game just finished;
    // whether that game set a new best.
    bool recordFinishedGame();
    std::uint32_t endScore() const;  // the finished game's, 0 while none has ended
    // The title, the best and the badge of the finished game.
    void showResult();
    void placeTexts();

    kiln::Button* frestartBtn = nullptr;
    kiln::Button* fhomeBtn = nullptr;
    kiln::Button* ftrophyBtn = nullptr;
    kiln::Button* fshareBtn = nullptr;
    kiln::ImageView* fscoreBg = nullptr;
    kiln::Widget* fscorePlaceholder = nullptr;
    kiln::BitmapLabel* fscoreLbl = nullptr;
    kiln::Widget* ftitlePlace = nullptr;
    kiln::Widget* fbestPlace = nullptr;
    kiln::Widget* fnewBestPlace = nullptr;
    kiln::ImageView* fnewBestImg = nullptr;
    kiln::Label* ftitleLbl = nullptr;
    kiln::Label* fbestLbl = nullptr;
    kiln::Label* fnewBestLbl = nullptr;

    // Whether the game last counted set its mode's best. It outlives the dialog, as that game
    // does: a dialog reopened over the same board shows the same badge.
    static inline bool fgameSetBest = false;
};

}  // namespace quorvex
