// The language dialog: under its title, one button per language in a grid with the language in
// effect marked, and the automatic choice under it, on a dark veil; a button stores its language,
// a touch elsewhere closes the dialog unchanged.
#pragma once

// standard library
#include <array>

// engine
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

// game
#include "data/LanguageManager.h"
#include "screens/DialogLayer.h"

namespace quorvex {

// Grid spacing in units of a 768-wide screen: the gap between columns and at both edges, and the
// distance between rows.
extern const float LANGLAYER_GAP_X;
extern const float LANGLAYER_GAP_Y;

class LanguageLayerDelegate {
  public:
    virtual ~LanguageLayerDelegate() = default;
    // A language has been chosen and stored; language is the button's id (kAutomatic for the
    // automatic choice, whatever it stored).
    virtual void cb_exit(int language) = 0;
};

class LanguageLayer : public DialogLayer<LanguageLayer, LanguageLayerDelegate> {
  public:
    static constexpr int kButtonTagBase = 256;  // a button's tag is its language id + this
    static constexpr int kColumns = 4;
    static constexpr float kButtonScale = 0.18f;  // times fScaleFactorW
    static constexpr double kHideSeconds = 0.2;

    void initDialog();
    void show();
    void hide();
    void orientation_Layer(int orientation);

    void menuLangCB(kiln::Button* button);

    // While it lives, the dialog follows the screen's turns.
    void onEnter() override;
    void onExit() override;
    void onTouchEnded(const kiln::Touch& touch) override;

    // Button i shows SUPPORT_LANG[i].
    kiln::Button* languageButton(int i) const { return flangBtn[static_cast<std::size_t>(i)]; }
    // The card the buttons lie on, in the theme's colours.
    kiln::NineSliceSprite* panel() const { return fpanel; }
    kiln::Label* title() const { return ftitle; }
    // The ring round the button of the language in effect.
    kiln::Sprite* chosenMark() const { return fchosen; }
    // The language whose button the ring marks, or -1 when it marks none.
    int markedLanguage() const { return fmarked; }

  private:
    // Places the grid with its first row at firstRowY, across a view width wide.
    void layOutGrid(float width, float firstRowY);
    void markLanguageInEffect();

    std::array<kiln::Button*, LanguageManager::MAX_SUPPORT_LANG> flangBtn{};
    kiln::NineSliceSprite* fpanel = nullptr;
    kiln::Label* ftitle = nullptr;
    kiln::Sprite* fchosen = nullptr;
    int fmarked = -1;
};

}  // namespace quorvex
