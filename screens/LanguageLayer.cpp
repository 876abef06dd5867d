// The language dialog. It has no layout file: its buttons are built here, one picture each.
//
// Portrait: four language buttons fill a row across the middle of the screen, with equal gaps
// between them and at both edges, and the automatic button sits centred one row below.
// The buttons lie on a card that spans the grid's columns and its two rows, with the dialog's
// title in a band above them, so that they stand out from the screen under the veil. A ring marks
// the flag of the language in effect.
// Landscape (orientation 3 or 4): the same grid at the same size and spacing (the width of the
// portrait screen), centred in the view as it is (wide for 3; the host keeps 4 upright), its two
// rows centred on the view's middle; the veil covers the whole view.
#include "screens/LanguageLayer.h"

// standard library
#include <algorithm>
#include <string>

// engine
#include "engine/app/Engine.h"

// game
#include "data/NonVolSettings.h"
#include "screens/Orientation.h"

namespace quorvex {

const float LANGLAYER_GAP_X = 50.0f;
const float LANGLAYER_GAP_Y = 150.0f;

namespace {

constexpr kiln::Rgb kVeilColour{0, 0, 0};
constexpr std::uint8_t kVeilOpacity = 150;
constexpr LanguageType kRussian = 7;
constexpr float kRussianAutoScale = 1.5f;  // room for the two-line Russian title
constexpr float kRussianTitleSize = 100;
constexpr float kAutoTitleSize = 200;
constexpr float kPanelScale = 0.5f;  // times fScaleFactorW: the card's corners keep their size
// The title's band above the first row, and the title's size, in units of the 768-wide screen.
constexpr float kTitleBand = 90, kTitleSize = 44;
constexpr kiln::Rgb kTitleDay{40, 44, 56}, kTitleNight{232, 236, 244};
constexpr const char* kChosenPicture = "Language/chosen.png";

// Scripts and tests press a language's button by this name.
std::string buttonName(LanguageType language) {
    return "Button_language_" + std::to_string(language);
}

}  // namespace

void LanguageLayer::initDialog() {
    setColor(kVeilColour);
    setContentSize({fwidth, fheight});
    setOpacity(kVeilOpacity);
    fshown = false;

    fpanel = kiln::NineSliceSprite::create(NonVolSettings::getInstance()->darkBright
                                               ? "Language/panel_dark.png"
                                               : "Language/panel.png");
    fpanel->setScale(GameData::fScaleFactorW * kPanelScale);
    addChild(fpanel);  // before the buttons, so under them
    ftitle = kiln::Label::create(LanguageManager::getStrByKey(LANG_LANGUAGE),
                                 LanguageManager::getFont(), kTitleSize * GameData::fScaleFactorW);
    ftitle->setTextColor(NonVolSettings::getInstance()->darkBright ? kTitleNight : kTitleDay);
    addChild(ftitle);
    for (std::size_t i = 0; i < flangBtn.size(); ++i) {
        const LanguageType language = LanguageManager::SUPPORT_LANG[i];
        kiln::Button* button = kiln::Button::create(LanguageManager::getPngName(language));
        button->setScale(GameData::fScaleFactorW * kButtonScale);
        button->addClickListener([this](kiln::Button* clicked) { menuLangCB(clicked); });
        button->setTag(language + kButtonTagBase);
        button->setName(buttonName(language));
        addChild(button);
        flangBtn[i] = button;
        if (language != LanguageManager::kAutomatic) continue;
        button->setTitleText(LanguageManager::getStrByKey(LANG_AUTO));
        if (LanguageManager::getLang() == kRussian) {
            button->setScale(button->scale() * kRussianAutoScale);
            button->setTitleFont(LanguageManager::getFont(), kRussianTitleSize);
        } else {
            button->setTitleFont(LanguageManager::getFont(), kAutoTitleSize);
        }
    }
    fchosen = kiln::Sprite::create(kChosenPicture);
    fchosen->setScale(GameData::fScaleFactorW * kButtonScale);
    addChild(fchosen);  // over the flags: a ring, open in the middle
    orientation_Layer(GameData::forientation);
    animationShow();
}

void LanguageLayer::show() {
    animationShow();
}

void LanguageLayer::hide() {
    animationHide(kHideSeconds);
}

void LanguageLayer::orientation_Layer(int orientation) {
    fshowPos = {0, 0};
    fbasePos = {0, 0};
    const float rowStep = LANGLAYER_GAP_Y * GameData::fScaleFactorW;
    if (isLandscape(orientation)) {
        const kiln::Size view = kiln::Engine::get().view().visibleSize();
        setContentSize(view);
        layOutGrid((view.width - GameData::SCREEN_WIDTH) / 2, view.height / 2 + rowStep / 2);
    } else {
        setContentSize({fwidth, fheight});
        layOutGrid(0, GameData::fshiftY + GameData::SCREEN_HEIGHT / 2);
    }
    setPosition(fbasePos);
}

void LanguageLayer::layOutGrid(float left, float firstRowY) {
    const float s = GameData::fScaleFactorW;
    const float gap = LANGLAYER_GAP_X * s, step = LANGLAYER_GAP_Y * s;
    const float column = (GameData::SCREEN_WIDTH - (kColumns + 1) * gap) / kColumns;
    for (std::size_t i = 0; i < flangBtn.size(); ++i) {
        const auto col = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
        flangBtn[i]->setPosition(left + gap + column / 2 + (gap + column) * col,
                                 firstRowY - row * step);
        if (LanguageManager::SUPPORT_LANG[i] == LanguageManager::kAutomatic && i > 0)
            flangBtn[i]->setPosition(left + GameData::SCREEN_WIDTH / 2,
                                     flangBtn[i - 1]->position().y - step);
    }
    // From the outer gaps' middles across, the title's band and half a row above the first row
    // to half a row below the last.
    float lastRowY = firstRowY;
    for (const kiln::Button* button : flangBtn) lastRowY = std::min(lastRowY, button->position().y);
    const float top = firstRowY + step / 2 + kTitleBand * s, bottom = lastRowY - step / 2;
    const float k = fpanel->scale();
    fpanel->setPosition(left + GameData::SCREEN_WIDTH / 2, (top + bottom) / 2);
    fpanel->setContentSize({(GameData::SCREEN_WIDTH - gap) / k, (top - bottom) / k});
    ftitle->setPosition(left + GameData::SCREEN_WIDTH / 2, top - kTitleBand * s * 0.6f);
    markLanguageInEffect();
}

void LanguageLayer::markLanguageInEffect() {
    fmarked = -1;
    for (std::size_t i = 0; i < flangBtn.size(); ++i) {
        if (LanguageManager::SUPPORT_LANG[i] != LanguageManager::getLangType()) continue;
        fmarked = LanguageManager::SUPPORT_LANG[i];
        fchosen->setPosition(flangBtn[i]->position());
    }
    fchosen->setVisible(fmarked >= 0);
}

void LanguageLayer::menuLangCB(kiln::Button* button) {
    const int language = button->tag() - kButtonTagBase;
    MusicSound::getInstance()->playSound(kClickSound, false);
    LanguageManager::setLang(language);
    if (fdelegate) fdelegate->cb_exit(language);
    kiln::Engine::get().notices().post("event_languagelayer_set");
    hide();
}

void LanguageLayer::onEnter() {
    DialogLayer::onEnter();
    kiln::Engine::get().notices().subscribe(this, "event_orientation", [this](kiln::RefCounted*) {
        orientation_Layer(GameData::forientation);
    });
}

void LanguageLayer::onExit() {
    kiln::Engine::get().notices().unsubscribeAll(this);
    DialogLayer::onExit();
}

// A touch on the veil closes the dialog without a choice and without a sound.
void LanguageLayer::onTouchEnded(const kiln::Touch&) {
    hide();
}

}  // namespace quorvex
