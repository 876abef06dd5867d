// The main menu: carousel slots and turns, touch gestures, best score, sign-in and social buttons.
//
//   showing ....... the menu's build, its entrance and the best score
//   carousel ...... slots, turns and the swipes and taps that make them
//   buttons ....... rate, leaderboard, sign-in, social and settings
//   services ...... answers from the host and the social-network kit
#include "screens/MainTurnLayer.h"

// standard library
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"

// game
#include "core/Modes.h"
#include "data/LanguageManager.h"
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/Orientation.h"
#include "screens/ScoreFont.h"
#include "services/AndroidGPG.h"
#include "services/FacebookKit.h"
#include "services/ProfilePicture.h"

namespace quorvex {

// Static, like the two carousel values below: all instances share one layer, and the constructor
// sets all three again.
kiln::ColorLayer* MainTurnLayer::_layer = nullptr;
float MainTurnLayer::fswipeThreshold = 0;
// Three slots spread over a full circle are 360 / 3 = 120 degrees apart.
float MainTurnLayer::fangleStep = 120;

// Entry i belongs to fitems[i] for good. A turn changes only a card's tag, which names its slot,
// so picture, play type and callback can be looked up by the same index at any time. The order
// here is also the starting order of the slots, with the first entry in front.
const MainTurnLayer::Mode MainTurnLayer::kModes[kItemCount] = {
    {"UI_mainlayer_1/1player.png", 1, &MainTurnLayer::menuOnePlayerCB},
    {"UI_mainlayer_1/hardmode2.png", 2, &MainTurnLayer::menuHardModeCB},
    {"UI_mainlayer_1/timeplay.png", 0, &MainTurnLayer::menuTimePlayCB},
};

namespace {

constexpr const char* kClick = "computer-mouse-click-01.mp3";
constexpr const char* kBestCaption = "UI_mainlayer_1/best.png";  // English; see updateLanguage
constexpr const char* kPublishPermission = "publish_actions";
constexpr int kFacebookAudience = 3, kFacebookLoginBehaviour = 0;
// The title and the caption are pictures with their own outline or plate, so they read on the
// white and the black theme alike; both show at this factor of the width factor.
constexpr float kTitleScale = 0.3f, kCaptionScale = 0.36f;
// Room between the caption and the best score's digits, in design units of the 768-wide screen.
constexpr float kCaptionGap = 4;

int bestScore(int playType) {
    return NonVolSettings::getInstance()->highestScoreOf(playType);
}

void click() {
    MusicSound::getInstance()->playSound(kClick, false);
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

}  // namespace

MainTurnLayer::MainTurnLayer() {
    fW = GameData::SCREEN_WIDTH;
    fH = GameData::SCREEN_HEIGHT;
    createScreenLayer(_layer);
    _layer->setContentSize({fW, fH});
    // A tenth of the width: on a screen 768 wide a finger has to travel 76.8 sideways before the
    // carousel turns.
    fswipeThreshold = 0.1f * fW;
    fangleStep = 120;

    const float f = GameData::fretinaFactor;
    for (int i = 0; i < kItemCount; ++i) {
        float theta = radians(static_cast<float>(i) * fangleStep);
        // Gives 1 for slot 0 and 0.75 for slots 1 and 2, as the cosines of 0, 60 and 120 degrees
        // are 1, 0.5 and -0.5. The scales become 0.4 and 0.3 of the width factor, the opacities
        // 255 and 155.
        float k = (std::fabs(std::cos(radians(static_cast<float>(i) * 60))) + 1) / 2;
        // Slot 0 lies lowest in the middle. Slots 1 and 2 lie about 130 * f to its right and left
        // and 225 * f higher, since -cos goes from -1 to 0.5.
        fslotPos[i] = {fW / 2 + 150 * f * std::sin(theta),
                       fH / 2 - 0.1f * fH / f + 150 - 150 * f * std::cos(theta)};
        fslotScale[i] = k * 1.0f * GameData::fScaleFactorW * 0.4f;
        fslotOpacity[i] = k * 400 - 145;
        fitems[i] = kiln::Sprite::create(LanguageManager::getLocalizedPngName(kModes[i].picture));
        fitems[i]->setPosition(fslotPos[i]);
        // The tag is the slot a card stands in, counted from kSlotTag. Turns rewrite it, and the
        // front card is found by it.
        fitems[i]->setTag(kSlotTag + i);
        fitems[i]->setScale(fslotScale[i]);
        fitems[i]->setOpacity(static_cast<std::uint8_t>(std::lround(fslotOpacity[i])));
        // The front card gets 3, the value onTouchEnded looks for to tell a tap on it from a tap
        // on a side card.
        _layer->addChild(fitems[i], 3 - i);
    }

    const float w = GameData::fScaleFactorW;
    ftrophyBtn = makeButton("Button_rate", "UI_mainlayer_1/trophy.png", 0.3f * w,
                            &MainTurnLayer::menuTrophyCB);
    fhighestScoresLbl = kiln::BitmapLabel::create(
        "0", scoreFont(NonVolSettings::getInstance()->playType), kiln::TextAlign::Left);
    fhighestScoresLbl->setScale(fhighestScoresLbl->scale() * 0.5f * w * 1.2f);
    fleaderboardBtn = makeButton("Button_leaderboard", "UI_mainlayer_1/leaderboard.png",
                                 0.3f * w * 0.7f, &MainTurnLayer::menuLeaderboardCB);
    // Starts hidden because it shares its place with the sign-in button; GameCenterLogin shows one
    // of the two and hides the other.
    fleaderboardBtn->setVisible(false);
    fleaderboardBtn->setEnabled(false);
    fgameCenterBtn = makeButton("Button_signin", "UI_mainlayer_1/leaderboard_unlogin.png",
                                0.3f * w * 0.7f, &MainTurnLayer::menuConnectGameCenterCB);
    ffbConnectBtn = makeButton("Button_connect", "UI_mainlayer_1/fbconnect.png", 0.75f * w,
                               &MainTurnLayer::menuConnectFBCB);
    favatar = kiln::Sprite::create("UI_facebooklayer_1/fb-default.png");
    favatar->setAnchorPoint({0, 0});
    updateAvatar();
    ffbAvatarBtn = makeButton("Button_avatar", "UI_facebooklayer_1/fb-default.png", 2 * w,
                              &MainTurnLayer::menuFBLayerCB);
    ffbAvatarBtn->addChild(favatar);
    fsettingsBtn = makeButton("Button_settings", "UI_mainlayer_1/BtnInfo.png", 0.42f * w * 0.7f,
                              &MainTurnLayer::menuSettingsCB);
    for (kiln::Node* node : std::initializer_list<kiln::Node*>{
             ftrophyBtn, fhighestScoresLbl, fleaderboardBtn, fgameCenterBtn, ffbConnectBtn,
             ffbAvatarBtn, fsettingsBtn})
        _layer->addChild(node);
    ftitle = kiln::Sprite::create("UI_mainlayer_1/title.png");
    ftitle->setScale(kTitleScale * w);
    fbestCaption = kiln::Sprite::create(LanguageManager::getLocalizedPngName(kBestCaption));
    fbestCaption->setScale(kCaptionScale * w);
    // Anchored at the middle of its right edge, so the position set in placeBestCaption is where
    // the caption ends, whatever the width of its localized picture.
    fbestCaption->setAnchorPoint({1, 0.5f});
    _layer->addChild(ftitle);
    _layer->addChild(fbestCaption);

    updateHighestScores();
    enableTouch();
    // Needs the buttons, the title and the score's text in place, because it positions them from
    // their bounding boxes.
    orientation_Layer(GameData::forientation);
    MusicSound::getInstance()->playPreload(kClick);
    // GameCenterLogin writes to the buttons and the score label, so signing in starts only after
    // they have been made.
    AndroidGPG::sharedSettingsLayer()->login();
    updateFacebookBtns();
}

kiln::Button* MainTurnLayer::makeButton(const char* name, const char* picture, float scale,
                                        void (MainTurnLayer::*callback)()) {
    kiln::Button* button = kiln::Button::create(picture);
    button->setName(name);
    // Multiplies the scale the new button already has instead of replacing it, so the factors
    // passed in are relative to that.
    button->setScale(button->scale() * scale);
    // The listener holds this and a member pointer, so the menu object has to outlive its buttons.
    button->addClickListener([this, callback](kiln::Button*) { (this->*callback)(); });
    return button;
}

// --- showing ------------------------------------------------------------------------------------

void MainTurnLayer::show() {
    // Set before the scores are updated, because updateHighestScores takes the front card's mode
    // as the current one only while this is true.
    fonScreen = true;
    updateHighestScores();
    show_Layer(_layer);
    enableTouch();
}

void MainTurnLayer::hide() {
    fonScreen = false;
    hide_Layer(_layer);
    // Without this a hidden menu would go on turning its carousel and starting games from touches
    // meant for another screen. show registers the listener again.
    kiln::Engine::get().input().removeListenersOf(_layer);
}

void MainTurnLayer::enableTouch() {
    kiln::TouchListener listener;
    // Touches are passed on, so watching for swipes here does not keep them from other listeners.
    listener.swallowTouches = false;
    listener.onBegan = [this](const kiln::Touch& t) { return onTouchBegan(t); };
    listener.onMoved = [this](const kiln::Touch& t) { onTouchMoved(t); };
    listener.onEnded = [this](const kiln::Touch& t) { onTouchEnded(t); };
    kiln::Engine::get().input().addTouchListener(_layer, listener);
}

void MainTurnLayer::orientation_Layer(int orientation) {
    // Only portrait places the buttons and the score. In landscape they stay where they were,
    // while the caption and the title are still placed from them below.
    if (!isLandscape(orientation)) {
        auto size = [](kiln::Node* n) { return n->boundingBox().size; };
        const float gap = GameData::fgap;
        ftrophyBtn->setPosition(fW * 0.5f, fH * 0.9f);
        // Hangs below the trophy, so the trophy has to be placed first; likewise the leaderboard
        // button takes its height from the settings button.
        fhighestScoresLbl->setPosition(ftrophyBtn->position().x,
                                       ftrophyBtn->position().y - 0.7f * size(ftrophyBtn).height);
        fsettingsBtn->setPosition(fW * 0.6f, size(fsettingsBtn).height * 0.5f + gap);
        fleaderboardBtn->setPosition(fW * 0.4f, fsettingsBtn->position().y);
        // The same spot on purpose, as only one of the two is visible at a time.
        fgameCenterBtn->setPosition(fleaderboardBtn->position());
        ffbConnectBtn->setPosition(
            fW * 0.5f, size(ffbConnectBtn).height * 0.5f + size(fsettingsBtn).height + 1.5f * gap);
        ffbAvatarBtn->setPosition(size(ffbAvatarBtn).width * 0.5f,
                                  fH - size(ffbAvatarBtn).height * 0.5f - gap);
    }
    placeBestCaption();
    placeTitle();
    // A hidden menu stays hidden: the board may be in front of it.
    if (baseLayer::orientation_Layer(_layer, orientation)) show_Layer(_layer);
}

// The title sits midway between the side cards' tops and the foot of the best score's digits, which
// fill about the middle half of the label's line; in landscape too, where the home scene shows the
// menu's portrait column scaled down whole.
void MainTurnLayer::placeTitle() {
    // Slot 1 stands for both side slots, which share height and scale. Every card is measured,
    // since each can be turned into a side slot and the pictures may differ in height. Using the
    // slot's values and not the card's own position keeps the result the same in the middle of a
    // turn.
    float cardsTop = 0;
    for (kiln::Sprite* item : fitems)
        cardsTop =
            std::max(cardsTop, fslotPos[1].y + fslotScale[1] * item->contentSize().height / 2);
    // A quarter of the line's height below its position is the lower end of that middle half: a
    // label 80 high at y 900 gives 880.
    const float digitsFoot =
        fhighestScoresLbl->position().y - fhighestScoresLbl->boundingBox().size.height / 4;
    ftitle->setPosition(fW / 2, (cardsTop + digitsFoot) / 2);
}

// The caption follows the best score's left edge, which moves with the number of digits.
void MainTurnLayer::placeBestCaption() {
    fbestCaption->setPosition(
        fhighestScoresLbl->boundingBox().minX() - kCaptionGap * GameData::fScaleFactorW,
        fhighestScoresLbl->position().y);
}

// --- carousel -----------------------------------------------------------------------------------

int MainTurnLayer::frontPlayType() const {
    // The card in slot 0 decides; the stored play type is used only if no card carries that tag.
    for (int i = 0; i < kItemCount; ++i)
        if (fitems[i]->tag() == kSlotTag) return kModes[i].playType;
    return NonVolSettings::getInstance()->playType;
}

void MainTurnLayer::updateLanguage() {
    // Swaps the textures on the existing sprites, so a change of language leaves the carousel
    // turned as it was.
    for (int i = 0; i < kItemCount; ++i)
        fitems[i]->setTexture(LanguageManager::getLocalizedPngName(kModes[i].picture));
    fbestCaption->setTexture(LanguageManager::getLocalizedPngName(kBestCaption));
}

// Does more than refresh the label: while the menu is on screen it also makes the front card's
// mode the current one and saves it. The order counts, as the font and the score below are read
// for the play type just set.
void MainTurnLayer::updateHighestScores() {
    NonVolSettings* settings = NonVolSettings::getInstance();
    // A login that finishes during a game refreshes the label too; the game keeps its own mode.
    for (int i = 0; i < kItemCount && fonScreen; ++i) {
        if (_layer->childByTag(kSlotTag) != fitems[i]) continue;
        settings->setPlayType(kModes[i].playType);
        settings->write();
    }
    // The font depends on the mode, so it is changed along with the text; both can alter the
    // label's width, which is why the caption is moved afterwards.
    fhighestScoresLbl->setFontFile(scoreFont(settings->playType));
    fhighestScoresLbl->setText(std::to_string(bestScore(settings->playType)));
    placeBestCaption();
}

// Moves every card by dir slots: with 1 the front card goes to slot 1 on the right and slot 2
// comes to the front, with -1 slot 1 does. Does nothing while fturned is set, which lasts until
// the touch ends.
void MainTurnLayer::runLeftRight(int dir) {
    if (fturned) return;
    fturned = true;
    // All cards are looked up before any tag changes. Retagging during the search would leave two
    // cards with one tag: after slot 0 becomes 1, a search for slot 1 finds both.
    kiln::Sprite* bySlot[kItemCount];
    for (int slot = 0; slot < kItemCount; ++slot)
        for (kiln::Sprite* item : fitems)
            if (item->tag() == kSlotTag + slot) bySlot[slot] = item;
    for (int slot = 0; slot < kItemCount; ++slot) {
        // The remainder of a negative number is negative in C++, so the count is added before the
        // second one: slot 0 with dir -1 gives -1, then 2.
        const int j = ((slot + dir) % kItemCount + kItemCount) % kItemCount;
        kiln::Sprite* item = bySlot[slot];
        // A quick second swipe can come before the 0.3 seconds are over; the old movement would
        // then pull against the new one.
        item->stopAllActions();
        item->setLocalZOrder(3 - j);
        // Tag and order change at once, ahead of the animation, so the score update at the end of
        // the touch already sees the new front card.
        item->setTag(kSlotTag + j);
        // The front card arrives in half the time and rests there for the second half, while the
        // others move for the full 0.3 seconds.
        kiln::Action* move = j == 0 ? kiln::act::sequence({kiln::act::moveTo(0.15, fslotPos[0]),
                                                           kiln::act::moveTo(0.15, fslotPos[0])})
                                    : kiln::act::moveTo(0.3, fslotPos[j]);
        kiln::Action* fade =
            j == 0
                ? kiln::act::fadeIn(0.3)
                : kiln::act::fadeTo(0.3, static_cast<std::uint8_t>(std::lround(fslotOpacity[j])));
        item->runAction(kiln::act::spawn({kiln::act::scaleTo(0.3, fslotScale[j]), move, fade}));
    }
}

bool MainTurnLayer::onTouchBegan(const kiln::Touch& touch) {
    // The start point stays fixed once a turn has begun. Returning true claims the touch, so its
    // moves and its end are reported here too.
    if (!fturned) ftouchStart = touch.location;
    return true;
}

void MainTurnLayer::onTouchMoved(const kiln::Touch& touch) {
    if (fturned) return;
    float dx = touch.location.x - ftouchStart.x;
    // A swipe to the right carries the front card to the right. As runLeftRight sets fturned, one
    // touch turns the carousel by one slot at most, however far the finger goes.
    if (std::fabs(dx) >= fswipeThreshold) runLeftRight(dx > 0 ? 1 : -1);
}

void MainTurnLayer::onTouchEnded(const kiln::Touch& touch) {
    kiln::Point p = touch.location;
    // Only a finger that has practically not moved counts as a tap. A drag that stays under the
    // swipe threshold neither turns the carousel nor starts a game.
    if (std::fabs(p.x - ftouchStart.x) < 0.0001f && std::fabs(p.y - ftouchStart.y) < 0.0001f) {
        // Bounding boxes are in the layer's coordinates, so the point is converted before it is
        // compared with them.
        kiln::Point local = _layer->convertToNodeSpace(p);
        for (int i = 0; i < kItemCount; ++i) {
            kiln::Sprite* item = fitems[i];
            if (!item->boundingBox().contains(local)) continue;
            if (item->localZOrder() == 3) {
                // copied out first: GCC 12's bounds check misreads a member call through an array
                // element
                const auto start = kModes[i].start;
                (this->*start)();
            } else if (item->tag() == kSlotTag + 1) {
                // Brings the tapped card to the front: slot 1 moves by -1 to 0, and slot 2 by 1 to
                // 3, which wraps to 0. If the tap also hits an overlapping side card, fturned
                // stops a second turn.
                runLeftRight(-1);
            } else if (item->tag() == kSlotTag + 2) {
                runLeftRight(1);
            }
        }
    }
    // Saves the mode a turn brought to the front and shows its best score. Clearing fturned
    // afterwards lets the next touch turn the carousel again.
    updateHighestScores();
    fturned = false;
}

// --- buttons ------------------------------------------------------------------------------------

void MainTurnLayer::startMode(int playType) {
    click();
    // A mode whose games are never resumed (time play) has nothing to ask.
    const NonVolSettings* settings = NonVolSettings::getInstance();
    // Empty for a play type that is not in the mode table; it is tested before rulesOf reads it,
    // and such a type starts a new game without a question.
    const std::optional<model::Mode> mode = model::modeOfPlayType(playType);
    // The stored game has to be of the tapped mode. With a hard mode game stored, a tap on one
    // player starts at once, without asking.
    const bool unfinished = settings->restoreGame == kGameStored &&
                            settings->storedGamePlayType() == playType && mode &&
                            model::rulesOf(*mode).resumed;
    if (!unfinished) {
        startNewGame(playType);
        return;
    }
    // Kept for resumeNewGame, which is called without a play type once the player has answered.
    fquestionedPlayType = playType;
    ResumeGameLayer* question = ResumeGameLayer::sharedSettingsLayer(this);
    // The question is a shared layer, so it is added only while it has no parent; a second tap
    // must not attach it twice.
    if (question && !question->parent()) _layer->addChild(question, kResumeLayerZ, kResumeLayerTag);
}

void MainTurnLayer::startNewGame(int playType) {
    // The mode is stored before the notice goes out, so whoever handles the notice finds the new
    // one in the settings.
    NonVolSettings::getInstance()->setPlayType(playType);
    NonVolSettings::getInstance()->write();
    kiln::Engine::get().notices().post("event_mainlayer_start");
}

// The home scene resumes the stored game as a launch does.
void MainTurnLayer::resumeContinue() {
    kiln::Engine::get().notices().post("event_mainlayer_resume");
}

void MainTurnLayer::resumeNewGame() {
    startNewGame(fquestionedPlayType);
}

void MainTurnLayer::menuOnePlayerCB() {
    startMode(kOnePlayer);
}
void MainTurnLayer::menuHardModeCB() {
    startMode(kHardMode);
}
void MainTurnLayer::menuTimePlayCB() {
    startMode(kTimePlay);
}

void MainTurnLayer::menuTrophyCB() {
    click();
    // The trophy leads to rating the app; the boards have their own button.
    AndroidGPG::sharedSettingsLayer()->rateApp();
}

void MainTurnLayer::menuLeaderboardCB() {
    click();
    AndroidGPG::sharedSettingsLayer()->showLeaderboard();
}

void MainTurnLayer::menuConnectGameCenterCB() {
    click();
    AndroidGPG::sharedSettingsLayer()->login();
}

void MainTurnLayer::menuSettingsCB() {
    click();
    kiln::Engine::get().notices().post("event_mainlayer_settingscene");
}

void MainTurnLayer::menuConnectFBCB() {
    click();
    FacebookKit* kit = FacebookKit::get();
    // Without a kit the button only clicks.
    if (!kit) return;
    // An open session leads to the network's screen. Otherwise the tap just asks for a session,
    // and the screen needs another tap once it is open.
    if (kit->isOpen()) {
        openFacebookLayer();
    } else {
        kit->open(true, {"public_profile,user_friends,publish_actions"}, kFacebookAudience,
                  kFacebookLoginBehaviour);
    }
}

void MainTurnLayer::menuFBLayerCB() {
    // Shares the connect button's path, including its click sound, then asks for the user's
    // details if a session is open.
    menuConnectFBCB();
    FacebookKit* kit = FacebookKit::get();
    if (kit && kit->isOpen()) kit->fetchUserDetails();
}

void MainTurnLayer::openFacebookLayer() {
    FacebookLayer* screen = FacebookLayer::sharedSettingsLayer(this);
    if (screen && !screen->parent()) _layer->addChild(screen, kFacebookLayerZ, kFacebookLayerTag);
}

void MainTurnLayer::updateFacebookBtns() {
    FacebookKit* kit = FacebookKit::get();
    // A missing kit counts as signed out, so the connect button shows and the avatar stays hidden.
    bool open = kit && kit->isOpen();
    ffbConnectBtn->setVisible(!open);
    ffbConnectBtn->setEnabled(!open);
    ffbAvatarBtn->setVisible(open);
    ffbAvatarBtn->setEnabled(open);
}

void MainTurnLayer::updateAvatar() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !favatar) return;
    auto user = kit->currentUser();
    // Until the user is known and the picture is stored on the device, the avatar keeps the
    // picture it has, at first the default one.
    if (!user || !kit->isPictureStored(user->id, kProfilePictureSize)) return;
    // The picture covers the avatar button, which shows the default picture's size.
    showProfilePicture(favatar, user->id, defaultProfilePictureWidth());
}

// --- services -----------------------------------------------------------------------------------

void MainTurnLayer::GameCenterLogin(int ok) {
    // Only 1 means signed in; any other value brings back the sign-in button.
    bool signedIn = ok == 1;
    fleaderboardBtn->setVisible(signedIn);
    fleaderboardBtn->setEnabled(signedIn);
    fgameCenterBtn->setVisible(!signedIn);
    fgameCenterBtn->setEnabled(!signedIn);
    if (signedIn) {
        const NonVolSettings* settings = NonVolSettings::getInstance();
        for (int playType = 0; playType <= 3; ++playType) {
            // Modes without a score are not reported. This also keeps a negative value from
            // turning into a huge one in the unsigned cast below.
            if (settings->highestScores[playType] <= 0) continue;
            AndroidGPG::sharedSettingsLayer()->reportScores(
                playType, static_cast<std::uint32_t>(settings->highestScores[playType]));
            if (playType == kOnePlayer)
                kiln::Engine::get().notices().post("event_facebook_report_scores");
        }
    }
    updateFacebookBtns();
}

void MainTurnLayer::postScoresOnFacebook() {
    // Posts only with a kit, the publish permission and an open session, and only while one player
    // is the current mode, whose best score is entry 1.
    FacebookKit* kit = FacebookKit::get();
    if (kit && kit->hasPermission(kPublishPermission) && kit->isOpen() &&
        NonVolSettings::getInstance()->playType == kOnePlayer)
        kit->postScore(NonVolSettings::getInstance()->highestScores[1]);
}

void MainTurnLayer::restoreScores() {
    FacebookKit* kit = FacebookKit::get();
    // Leaves before anything is saved or refreshed when there is no kit or no permission.
    if (!kit || !kit->hasPermission(kPublishPermission)) return;
    NonVolSettings* settings = NonVolSettings::getInstance();
    if (kit->isOpen()) {
        // A network score beyond the record's range keeps the highest score it can hold.
        if (auto user = kit->currentUser(); user && user->score > settings->highestScores[1])
            settings->setHighestScores(1,
                                       static_cast<std::int32_t>(std::min<std::int64_t>(
                                           user->score, std::numeric_limits<std::int32_t>::max())));
    }
    settings->write();
    // Shows a raised record at once, if its mode is the current one.
    updateHighestScores();
}

void MainTurnLayer::AdverReward(bool ok) {
    // Adds one heart when ok is true; otherwise the count stays as it is.
    if (ok) NonVolSettings::getInstance()->setHearts(NonVolSettings::getInstance()->hearts + 1);
}

void MainTurnLayer::FacebookLayerExit() {
    // Picks between the connect and avatar buttons again from the session's present state.
    updateFacebookBtns();
}

}  // namespace quorvex
