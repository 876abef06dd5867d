// The pause dialog. Every toggle is written at once, so it survives a restart of the application.
#include "screens/GameOptionLayer.h"

// standard library
#include <cstdint>

// engine
#include "engine/ui/ImageView.h"

// game
#include "data/NonVolSettings.h"

namespace quorvex {

namespace {

// Exactly one of a pair of buttons is shown and clickable at a time.
void showOneOf(kiln::Button* whenOff, kiln::Button* whenOn, bool on) {
    whenOff->setVisible(!on);
    whenOff->setEnabled(!on);
    whenOn->setVisible(on);
    whenOn->setEnabled(on);
}

std::int32_t toggled(std::int32_t value) {
    return value == 0 ? 1 : 0;
}

}  // namespace

void GameOptionLayer::initDialog() {
    beginDialog(kLayoutFile);
    fresumeBtn = lookButton("Button_resume", &GameOptionLayer::menuResumeCB);
    fhomeBtn = lookButton("Button_home", &GameOptionLayer::menuHomeCB);
    fhomeDisableBtn = adapt(kiln::childButton(froot, "Button_home_disable"));
    fbrightBtn = lookButton("Button_bright", &GameOptionLayer::menuBrightCB);
    fdarkBtn = lookButton("Button_dark", &GameOptionLayer::menuBrightCB);
    fvoiceOnBtn = lookButton("Button_voice_on", &GameOptionLayer::menuVoiceCB);
    fvoiceOffBtn = lookButton("Button_voice_off", &GameOptionLayer::menuVoiceCB);

    fresumeBtn->setVisible(false);
    fresumeBtn->setEnabled(false);
    fhomeDisableBtn->setTouchEnabled(false);

    updateBright();
    updateVoice();
    endDialog();
}

void GameOptionLayer::show() {
    fhomeBtn->setVisible(true);
    fhomeBtn->setTouchEnabled(true);
    fhomeDisableBtn->setVisible(false);
    animationShow();
}

// The board stays paused until the dialog is gone: a touch early in the pop-in shrinks it in
// vain, and the board under it must not run meanwhile.
void GameOptionLayer::hide() {
    animationHide();
}

void GameOptionLayer::onHidden() {
    fdelegate->optionHide();
}

// The switch shows the other theme; the veil and the panel show this one.
void GameOptionLayer::updateBright() {
    showOneOf(fbrightBtn, fdarkBtn, isNight());
    paintVeil();
    kiln::childImage(fhomeBtn, "Image_panel")->loadTexture(themedPicture(kPanelPicture));
}

void GameOptionLayer::updateVoice() {
    showOneOf(fvoiceOnBtn, fvoiceOffBtn, NonVolSettings::getInstance()->voiceEnable != 0);
}

void GameOptionLayer::orientation_Layer(int orientation) {
    DialogLayer::orientation_Layer(orientation);
    // Each pair of toggle buttons shares one spot.
    fdarkBtn->setPosition(fbrightBtn->position());
    fvoiceOffBtn->setPosition(fvoiceOnBtn->position());
}

void GameOptionLayer::menuResumeCB() {
    hide();
}

void GameOptionLayer::menuHomeCB() {
    hide();
    kiln::Engine::get().notices().post("event_gamelayer_backto_main");
}

void GameOptionLayer::menuBrightCB() {
    NonVolSettings* settings = NonVolSettings::getInstance();
    settings->setdarkBright(toggled(settings->darkBright));
    updateBright();
    settings->write();
    kiln::Engine::get().notices().post("event_gameoptionlayer_setbg");
}

void GameOptionLayer::menuVoiceCB() {
    NonVolSettings* settings = NonVolSettings::getInstance();
    settings->setVoiceEnable(toggled(settings->voiceEnable));
    updateVoice();
    settings->write();
}

// A touch that misses every button resumes the game, with the click a button would make.
void GameOptionLayer::onTouchEnded(const kiln::Touch&) {
    MusicSound::getInstance()->playSound(kClickSound, false);
    menuResumeCB();
}

}  // namespace quorvex
