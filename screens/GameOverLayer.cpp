// The game-over dialog. A finished game is counted once, however often the dialog is reopened.
#include "screens/GameOverLayer.h"

// standard library
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

// game
#include "data/NonVolSettings.h"
#include "data/PlayTexts.h"
#include "screens/DialogText.h"
#include "screens/GameData.h"
#include "screens/ScoreFont.h"
#include "services/AndroidGPG.h"

namespace quorvex {

namespace {

// Text sizes in design units of the 768-wide layout.
constexpr float kTitleSize = 44, kBestSize = 32, kBadgeSize = 28;
constexpr kiln::Rgb kTitleShadow{120, 54, 0};  // the header band's dark tone
constexpr kiln::Rgb kBestColor{90, 96, 112}, kBestColorAtNight{196, 202, 216};

}  // namespace

// The layout's score, title, best and badge-text widgets serve only as places; the labels that
// show text are created here and put where those widgets stand.
void GameOverLayer::initDialog() {
    beginDialog(kLayoutFile);
    frestartBtn = lookButton("Button_restart", &GameOverLayer::menuRestartCB);
    fhomeBtn = lookButton("Button_home", &GameOverLayer::menuHomeCB);
    ftrophyBtn = lookButton("Button_trophy", &GameOverLayer::menuTrophyCB);
    fscoreBg = lookImage("Image_scorebg");
    fscoreBg->loadTexture(themedPicture(kPanelPicture));
    fscorePlaceholder = lookWidget("AtlasLabel_score");
    fshareBtn = lookButton("Button_share", &GameOverLayer::menuShareToFBCB);
    ftitlePlace = lookWidget("Label_title");
    fbestPlace = lookWidget("Label_best");
    fnewBestImg = lookImage("Image_newbest");
    fnewBestPlace = lookWidget("Label_newbest");

    fscorePlaceholder->setVisible(false);
    const int playType = NonVolSettings::getInstance()->playType;
    // Sharing belongs to play type 1, so in the others the button is both hidden and disabled.
    if (playType != 1) {
        fshareBtn->setVisible(false);
        fshareBtn->setEnabled(false);
    }

    fscoreLbl = kiln::BitmapLabel::create("0", scoreFont(playType));
    fscoreLbl->setPosition(fscorePlaceholder->position());
    // Multiplies the label's own scale: with fScaleFactorW at 1.5 the score is drawn at 0.75 of
    // its created scale.
    fscoreLbl->setScale(fscoreLbl->scale() * 0.5f * GameData::fScaleFactorW);
    addChild(fscoreLbl);

    ftitleLbl = dialogText(kTitleSize, kiln::colors::white);
    // The shadow falls downwards, as y grows upwards: at a factor of 2 its offset is -6.
    ftitleLbl->enableShadow({kTitleShadow, {0, -3 * GameData::fScaleFactorW}, 255});
    fbestLbl = dialogText(kBestSize, isNight() ? kBestColorAtNight : kBestColor);
    fnewBestLbl = dialogText(kBadgeSize, kiln::colors::white);
    for (kiln::Node* place : {ftitlePlace, fbestPlace, fnewBestPlace}) place->setVisible(false);
    for (kiln::Node* text : {ftitleLbl, fbestLbl, fnewBestLbl}) addChild(text, 1);
    endDialog();
}

// The base class turns the layout first; the labels are then placed again from the widgets, which
// would still give the old positions if read before that call.
void GameOverLayer::orientation_Layer(int orientation) {
    DialogLayer::orientation_Layer(orientation);
    fscoreLbl->setPosition(fscorePlaceholder->position());
    placeTexts();
}

// Needed after a change of text as well as after a turn, so showResult ends with it.
void GameOverLayer::placeTexts() {
    fitOnto(ftitleLbl, ftitlePlace);
    fitOnto(fbestLbl, fbestPlace);
    fitOnto(fnewBestLbl, fnewBestPlace);
}

void GameOverLayer::show() {
    fdelegate->gameover_Opened();
    updateData();
    animationShow();
}

void GameOverLayer::hide() {
    animationHide();
}

void GameOverLayer::updateData() {
    fscoreLbl->setText(std::to_string(endScore()));
    // The flag keeps a reopened dialog from counting the game again. It also saves the badge: if a
    // score of 1200 beat 900, a second recording would compare 1200 with the stored 1200, return
    // false and clear fgameSetBest.
    if (!GameData::fgameRecorded) {
        GameData::fgameRecorded = true;
        fgameSetBest = recordFinishedGame();
    }
    showResult();
}

// Gives 0 both without a delegate and while the delegate reports no ended game.
std::uint32_t GameOverLayer::endScore() const {
    const std::optional<model::Ended> end = fdelegate ? fdelegate->gameover_Ended() : std::nullopt;
    return end ? end->score : 0;
}

bool GameOverLayer::recordFinishedGame() {
    NonVolSettings* settings = NonVolSettings::getInstance();
    AndroidGPG* leaderboards = AndroidGPG::sharedSettingsLayer();
    settings->incPlayTimes(1);
    leaderboards->reportScores(AndroidGPG::kGamesPlayedIndex,
                               static_cast<std::uint32_t>(settings->playTimes));
    settings->setRestoreGame(kNoStoredGame);  // the finished game is no longer one to resume
    // Written before the best score is looked at, because the early returns below would otherwise
    // leave the new play count and the cleared stored game unsaved.
    settings->write();

    // A play type with no best-score entry (only a damaged record holds one) has no best to beat.
    const int playType = settings->playType;
    if (playType < 0 || playType >= static_cast<int>(std::size(settings->highestScores)))
        return false;
    const std::optional<model::Ended> end = fdelegate ? fdelegate->gameover_Ended() : std::nullopt;
    const std::uint32_t score = end ? end->score : 0;
    // A tie is no new best: against a stored 500, a score of 500 returns false and 501 goes on. A
    // score of 0 never gets past this line.
    if (static_cast<std::uint32_t>(settings->highestScores[playType]) >= score) return false;
    settings->setHighestScores(playType, static_cast<std::int32_t>(score));
    settings->write();
    // The play type doubles as the leaderboard index. The record pointer refers to the local end,
    // so it is valid only until this function returns.
    leaderboards->reportScores(playType, score, end ? &end->record : nullptr);
    kiln::Engine::get().notices().post("event_facebook_report_scores");
    // Called without a null check because only a delegate can have supplied the score above 0
    // needed to get here. The best is already written by now.
    fdelegate->gameover_BestStored(score);
    return true;
}

void GameOverLayer::showResult() {
    ftitleLbl->setText(playText(fdelegate && fdelegate->gameover_EndedByTheClock()
                                    ? PlayText::TimesUp
                                    : PlayText::NoMoreMoves));
    const NonVolSettings* settings = NonVolSettings::getInstance();
    const int playType = settings->playType;
    // The same range test as in recordFinishedGame: a play type outside the array hides the best
    // line instead of reading past the end.
    const bool hasBest =
        playType >= 0 && playType < static_cast<int>(std::size(settings->highestScores));
    char best[64] = "";
    // The translated text is the format string, so in each language it must take exactly one int.
    // Longer results are cut to 63 bytes.
    if (hasBest)
        std::snprintf(best, sizeof best, playText(PlayText::Best),
                      static_cast<int>(settings->highestScores[playType]));
    fbestLbl->setText(best);
    fbestLbl->setVisible(hasBest);
    fnewBestLbl->setText(playText(PlayText::NewBest));
    fnewBestImg->setVisible(fgameSetBest);
    fnewBestLbl->setVisible(fgameSetBest);
    placeTexts();
}

// The restart is requested before the dialog starts to hide; gameover_Closed follows separately,
// from onHidden.
void GameOverLayer::menuRestartCB() {
    fdelegate->gameover_Restart();
    animationHide();
}

void GameOverLayer::menuHomeCB() {
    animationHide();
    kiln::Engine::get().notices().post("event_gamelayer_backto_main");
}

// The leaderboards open on this mode's board over the result, which stays: closing them comes
// back to it.
void GameOverLayer::menuTrophyCB() {
    AndroidGPG::sharedSettingsLayer()->showLeaderboard();
}

// Only posts the notice, so the dialog stays open over the board.
void GameOverLayer::menuShareToFBCB() {
    kiln::Engine::get().notices().post("event_gamelayer_sharelink");
}

// Closes the dialog with neither a restart nor the way home, which leaves the final board in view.
void GameOverLayer::onTouchEnded(const kiln::Touch&) {
    animationHide();
}

void GameOverLayer::onHidden() {
    fdelegate->gameover_Closed();
}

}  // namespace quorvex
