// The question asked when the card of a mode whose game is unfinished is tapped: continue that
// game where it was left, or start a new one. A touch elsewhere closes it and starts nothing.
#pragma once

// engine
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"

// game
#include "screens/DialogLayer.h"

namespace quorvex {

class ResumeGameLayerDelegate {
  public:
    virtual ~ResumeGameLayerDelegate() = default;
    virtual void resumeContinue() = 0;  // the stored game, as a launch resumes it
    virtual void resumeNewGame() = 0;   // a new game in its mode instead
};

class ResumeGameLayer : public DialogLayer<ResumeGameLayer, ResumeGameLayerDelegate> {
  public:
    static constexpr const char* kLayoutFile = "UI_resumelayer_1/UI_resumelayer_1.json";
    static constexpr const char* kPanelPicture = "UI_resumelayer_1/panel.png";  // by day

    void initDialog();
    void show();
    void orientation_Layer(int orientation);

    void menuContinueCB();
    void menuNewGameCB();

    void onTouchEnded(const kiln::Touch& touch) override;

    // Read by tests and the state dump.
    kiln::Label* titleLabel() const { return ftitleLbl; }
    kiln::Label* continueLabel() const { return fcontinueLbl; }
    kiln::Label* newGameLabel() const { return fnewGameLbl; }

  private:
    void placeTexts();

    kiln::Widget* ftitlePlace = nullptr;
    kiln::Widget* fcontinuePlace = nullptr;
    kiln::Widget* fnewGamePlace = nullptr;
    kiln::Label* ftitleLbl = nullptr;
    kiln::Label* fcontinueLbl = nullptr;
    kiln::Label* fnewGameLbl = nullptr;
};

}  // namespace quorvex
