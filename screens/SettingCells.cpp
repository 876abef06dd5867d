// The three row kinds of the settings scene, and the configured apps and acknowledgements.
#include "screens/SettingCells.h"

// standard library
#include <array>

// game
#include "data/LanguageManager.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"

namespace quorvex {

namespace {

// Halving 1496 x 240 gives 748 x 120, the row of cardCellSize() on a 768-wide screen at factor 1
// (768 - 20 = 748).
constexpr float kBackgroundScale = 0.5f;  // times fScaleFactorW: a row card is 1496 x 240 pixels
constexpr float kCardFontSize = 100;      // in the background's units
constexpr float kSettingIconScale = 0.25f;
constexpr float kThanksFontSize = 30;  // times fScaleFactorW

// Indexed by MOREFUN_TABLE, so the entries follow the enum's order; a row added there without an
// entry here would hold null pointers.
constexpr std::array<MoreApp, MOREFUN_TABLE_ROWS> kMoreApps{{
    {"Tilecraft", "CombineScene/morefun_0.png",
     "https://play.google.com/store/apps/details?id=app.quorvex.tilecraft",
     "https://apps.apple.com/app/tilecraft/id6471203301"},
    {"Wordlet Rush", "CombineScene/morefun_1.png",
     "https://play.google.com/store/apps/details?id=app.quorvex.wordlet",
     "https://apps.apple.com/app/wordlet-rush/id6471203302"},
    {"Starline", "CombineScene/morefun_2.png",
     "https://play.google.com/store/apps/details?id=app.quorvex.starline",
     "https://apps.apple.com/app/starline/id6471203303"},
    {"Minute Match", "CombineScene/morefun_3.png",
     "https://play.google.com/store/apps/details?id=app.quorvex.minutematch",
     "https://apps.apple.com/app/minute-match/id6471203304"},
}};

struct Thanks {
    const char* text;
    const char* link;
};

// Sized by THANK_VERSION, not THANK_TABLE_ROWS: the version row has no entry, so a new credit goes
// before it in the enum.
constexpr std::array<Thanks, THANK_VERSION> kThanks{{
    {"Letters by the free fonts Liberation, DejaVu and WenQuanYi Micro Hei, packaged by the "
     "Debian fonts team. Thank you to their authors! wiki.debian.org/Fonts",
     "https://wiki.debian.org/Fonts"},
    {"Friends, scores and sharing run on the Facebook SDK, by Meta Platforms. "
     "developers.facebook.com",
     "https://developers.facebook.com/docs/"},
    {"Missing from these thanks? Rights holders, please write to credits@quorvex.app and we "
     "will add you.",
     ""},
}};

// The label keys of the settings rows; the language row shows the language's own name instead.
constexpr std::array<LANG_KEY_ENUM, SETTINGS_TABLE_ROWS> kSettingKeys{
    LANG_VOICE, LANG_DAY_NIGHT, LANG_NAME, LANG_RESTORE_SCORES, LANG_RATE_US};

}  // namespace

float settingsRowWidth() {
    return GameData::SCREEN_WIDTH - 20 * GameData::fScaleFactorW;
}

kiln::Size cardCellSize() {
    return {settingsRowWidth(), 120 * GameData::fScaleFactorW};
}

kiln::Size thanksCellSize() {
    return {settingsRowWidth(), 200 * GameData::fScaleFactorW};
}

// The reference points into the constant table and stays valid; at() throws std::out_of_range for
// MOREFUN_TABLE_ROWS or beyond.
const MoreApp& moreApp(MOREFUN_TABLE row) {
    return kMoreApps.at(row);
}

std::string_view storeLink(const MoreApp& app, kiln::Platform platform) {
    switch (platform) {
        case kiln::Platform::Android:
            return app.androidLink;
        case kiln::Platform::Ios:
            return app.iosLink;
        default:
            return "";
    }
}

std::string_view thanksLink(THANK_TABLE row) {
    return row < THANK_VERSION ? kThanks.at(row).link : "";
}

// Rows below THANK_VERSION index kThanks; the comparison keeps at() from throwing on the version
// row, which shows fCFBundleVersion instead.
std::string thanksText(THANK_TABLE row) {
    return row < THANK_VERSION ? kThanks.at(row).text : GameData::fCFBundleVersion;
}

// Builds the background first, because inBackground() reads its scale and size to place the
// children. Label and icon start without content; the derived constructor fills them through its
// update().
CardCell::CardCell(std::string_view backgroundFile, float labelX, float iconX,
                   kiln::Point iconAnchor) {
    fbg = kiln::Sprite::create(backgroundFile);
    fbg->setScale(fbg->scale() * kBackgroundScale * GameData::fScaleFactorW);
    fbg->setAnchorPoint({0, 0});
    fbg->setPosition(0, 0);
    addChild(fbg);

    flabel = kiln::Label::create("", LanguageManager::getFont(), kCardFontSize);
    // Anchored at the left, so longer translations grow to the right and the start stays at
    // labelX.
    flabel->setAnchorPoint({0, 0.5f});
    flabel->setPosition(inBackground(labelX));
    fbg->addChild(flabel);

    ficon = kiln::make<kiln::Sprite>();
    ficon->setAnchorPoint(iconAnchor);
    ficon->setPosition(inBackground(iconX));
    fbg->addChild(ficon);
}

// Children of fbg are drawn at its scale, so screen distances are divided by it: for a 748 wide
// row, fraction 0.1 and scale 0.5, x is 74.8 / 0.5 = 149.6.
kiln::Point CardCell::inBackground(float fractionOfWidth) const {
    // The background's height on screen is the row's, so half the row is half its own height.
    return {settingsRowWidth() * fractionOfWidth / fbg->scale(), fbg->contentSize().height / 2};
}

// Changes only the picture; the child positions worked out in the constructor are not recomputed,
// so both pictures of a row kind need the same size.
void CardCell::updateBg(std::string_view file) {
    fbg->setTexture(file);
}

SettingCell::SettingCell(SETTINGS_TABLE row) : CardCell(kBackground, 0.1f, 0.8f, {0.5f, 0.5f}) {
    ficon->setScale(ficon->scale() * kSettingIconScale);
    update(row);
}

// Can be called again on a cell for another row, so it sets everything in which the rows differ,
// the icon's visibility included.
void SettingCell::update(SETTINGS_TABLE row) {
    const NonVolSettings& settings = *NonVolSettings::getInstance();
    // The language row never looks up kSettingKeys; its LANG_NAME entry keeps the later rows at
    // their index.
    flabel->setText(row == SETTINGS_LANGUAGE ? LanguageManager::getLangName()
                                             : LanguageManager::getStrByKey(kSettingKeys.at(row)));
    flabel->setFontName(LanguageManager::getFont());
    switch (row) {
        case SETTINGS_VOICE:  // voiceEnable set means the effects are silenced
            ficon->setTexture(settings.voiceEnable ? "CombineScene/switch0.png"
                                                   : "CombineScene/switch1.png");
            break;
        case SETTINGS_DAYNIGHT:  // the picture of the theme a touch turns to
            ficon->setTexture(settings.darkBright ? "CombineScene/bright.png"
                                                  : "CombineScene/dark.png");
            break;
        case SETTINGS_LANGUAGE:
            ficon->setTexture(LanguageManager::getPngName());
            break;
        default:
            ficon->setVisible(false);
            return;
    }
    // An earlier update for a row without an icon may have hidden it; the default case returns
    // before this line.
    ficon->setVisible(true);
}

MorefunCell::MorefunCell(MOREFUN_TABLE row) : CardCell(kBackground, 0.3f, 0.1f, {0, 0.5f}) {
    update(row);
}

void MorefunCell::update(MOREFUN_TABLE row) {
    const MoreApp& app = moreApp(row);
    flabel->setText(app.title);
    ficon->setTexture(app.icon);
}

ThankCell::ThankCell(THANK_TABLE row) {
    const kiln::Size cell = thanksCellSize();
    const float s = GameData::fScaleFactorW;
    // The text box is 90% of the row wide and as high as the row, filled from the top left: 673.2
    // units across for a 748 wide row.
    flabel = kiln::Label::create("", LanguageManager::getFont(), kThanksFontSize * s,
                                 {cell.width * 0.9f, cell.height}, kiln::TextAlign::Left,
                                 kiln::VerticalAlign::Top);
    flabel->setAnchorPoint({0, 1});
    flabel->setPosition(10 * s, cell.height);
    flabel->enableShadow(kShadowOnGrey);
    addChild(flabel);
    // White until the caller picks another colour; update() sets only the text, so the colour
    // survives a change of row.
    updateDesc(kiln::colors::white);
    update(row);
}

void ThankCell::update(THANK_TABLE row) {
    flabel->setText(thanksText(row));
}

void ThankCell::updateDesc(kiln::Rgb colour) {
    flabel->setTextColor(colour);
}

}  // namespace quorvex
