// The question of an unfinished game: its panel in the theme, its title and the words under its
// two buttons in the language in effect.
#include "screens/ResumeGameLayer.h"

// engine
#include "engine/ui/ImageView.h"

// game
#include "data/PlayTexts.h"
#include "screens/DialogText.h"

namespace quorvex {

namespace {

// Text sizes in design units of the 768-wide layout.
constexpr float kTitleSize = 44, kWordsSize = 30;
constexpr kiln::Rgb kTitleShadow{120, 54, 0};  // the header band's dark tone
constexpr kiln::Rgb kWordsDay{70, 74, 92}, kWordsNight{220, 224, 236};

}  // namespace

void ResumeGameLayer::initDialog() {
    beginDialog(kLayoutFile);
    lookImage("Image_panel")->loadTexture(themedPicture(kPanelPicture));
    lookButton("Button_continue", &ResumeGameLayer::menuContinueCB);
    lookButton("Button_newgame", &ResumeGameLayer::menuNewGameCB);
    ftitlePlace = lookWidget("Label_title");
    fcontinuePlace = lookWidget("Label_continue");
    fnewGamePlace = lookWidget("Label_newgame");
    for (kiln::Node* place : {ftitlePlace, fcontinuePlace, fnewGamePlace}) place->setVisible(false);

    ftitleLbl = dialogText(kTitleSize, kiln::colors::white);
    ftitleLbl->enableShadow({kTitleShadow, {0, -3 * GameData::fScaleFactorW}, 255});
    ftitleLbl->setText(playText(PlayText::UnfinishedGame));
    const kiln::Rgb words = isNight() ? kWordsNight : kWordsDay;
    fcontinueLbl = dialogText(kWordsSize, words);
    fcontinueLbl->setText(playText(PlayText::Continue));
    fnewGameLbl = dialogText(kWordsSize, words);
    fnewGameLbl->setText(playText(PlayText::NewGame));
    for (kiln::Node* text : {ftitleLbl, fcontinueLbl, fnewGameLbl}) addChild(text, 1);
    endDialog();
}

void ResumeGameLayer::show() {
    animationShow();
}

void ResumeGameLayer::orientation_Layer(int orientation) {
    DialogLayer::orientation_Layer(orientation);
    placeTexts();
}

void ResumeGameLayer::placeTexts() {
    fitOnto(ftitleLbl, ftitlePlace);
    fitOnto(fcontinueLbl, fcontinuePlace);
    fitOnto(fnewGameLbl, fnewGamePlace);
}

// The menu goes at once; the dialog shrinks away with it.
void ResumeGameLayer::menuContinueCB() {
    fdelegate->resumeContinue();
    animationHide();
}

void ResumeGameLayer::menuNewGameCB() {
    fdelegate->resumeNewGame();
    animationHide();
}

void ResumeGameLayer::onTouchEnded(const kiln::Touch&) {
    animationHide();
}

}  // namespace quorvex
