// The pause dialog: day/night theme, sound effects on/off, the way home; a touch elsewhere resumes.
#pragma once

// engine
#include "engine/ui/Button.h"

// game
#include "screens/DialogLayer.h"

namespace quorvex {

class GameOptionLayerDelegate {
  public:
    virtual ~GameOptionLayerDelegate() = default;
    virtual void optionSetBackground(int dark) = 0;  // not called: the theme travels by event
    virtual void optionHide() = 0;                   // the pause is over
};

class GameOptionLayer : public DialogLayer<GameOptionLayer, GameOptionLayerDelegate> {
  public:
    static constexpr const char* kLayoutFile = "UI_gameoptionlayer_1/UI_gameoptionlayer_1.json";
    static constexpr const char* kPanelPicture = "UI_gameoptionlayer_1/panel.png";  // by day

    void initDialog();
    void show();
    void hide();
    void onHidden();  // the pause ends once the dialog has left the board
    void updateBright();
    void updateVoice();
    void orientation_Layer(int orientation);

    void menuResumeCB();
    void menuHomeCB();
    void menuBrightCB();
    void menuVoiceCB();

    void onTouchEnded(const kiln::Touch& touch) override;

  private:
    kiln::Button* fresumeBtn = nullptr;
    kiln::Button* fhomeBtn = nullptr;
    kiln::Button* fhomeDisableBtn = nullptr;
    kiln::Button* fbrightBtn = nullptr;
    kiln::Button* fdarkBtn = nullptr;
    kiln::Button* fvoiceOnBtn = nullptr;
    kiln::Button* fvoiceOffBtn = nullptr;
};

}  // namespace quorvex
