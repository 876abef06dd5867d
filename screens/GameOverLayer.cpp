// The game-over dialog. A finished game is counted once, however often the dialog is reopened.
#include "screens/GameOverLayer.h"

// standard library
#include <cstdint>
#include <iterator>
#include <string>

// game
#include "data/NonVolSettings.h"
#include "screens/ScoreFont.h"
#include "services/AndroidGPG.h"

namespace quorvex {

void GameOverLayer::initDialog() {
    beginDialog(kLayoutFile);
    frestartBtn = lookButton("Button_restart", &GameOverLayer::menuRestartCB);
    fhomeBtn = lookButton("Button_home", &GameOverLayer::menuHomeCB);
    ftrophyBtn = lookButton("Button_trophy", &GameOverLayer::menuTrophyCB);
    fscoreBg = lookImage("Image_scorebg");
    fscorePlaceholder = lookWidget("AtlasLabel_score");
    fshareBtn = lookButton("Button_share", &GameOverLayer::menuShareToFBCB);

    fscorePlaceholder->setVisible(false);
    const int playType = NonVolSettings::getInstance()->playType;
    if (playType != 1) {
        fshareBtn->setVisible(false);
        fshareBtn->setEnabled(false);
    }

    fscoreLbl = kiln::BitmapLabel::create("0", scoreFont(playType));
    fscoreLbl->setPosition(fscorePlaceholder->position());
    fscoreLbl->setScale(fscoreLbl->scale() * 0.5f * GameData::fScaleFactorW);
    addChild(fscoreLbl);
    endDialog();
}

void GameOverLayer::orientation_Layer(int orientation) {
    DialogLayer::orientation_Layer(orientation);
    fscoreLbl->setPosition(fscorePlaceholder->position());
}

void GameOverLayer::show() {
    updateData();
    animationShow();
}

void GameOverLayer::hide() {
    animationHide();
}

void GameOverLayer::updateData() {
    fscoreLbl->setText(std::to_string(GameData::fgameEndScore));
    if (GameData::fgameRecorded) return;
    GameData::fgameRecorded = true;
    recordFinishedGame();
}

void GameOverLayer::recordFinishedGame() {
    NonVolSettings* settings = NonVolSettings::getInstance();
    AndroidGPG* leaderboards = AndroidGPG::sharedSettingsLayer();
    settings->incPlayTimes(1);
    leaderboards->reportScores(AndroidGPG::kGamesPlayedIndex,
                               static_cast<std::uint32_t>(settings->playTimes));
    settings->setRestoreGame(kNoStoredGame);  // the finished game is no longer one to resume
    settings->write();

    // A play type with no best-score entry (only a damaged record holds one) has no best to beat.
    const int playType = settings->playType;
    if (playType < 0 || playType >= static_cast<int>(std::size(settings->highestScores))) return;
    const std::uint32_t score = GameData::fgameEndScore;
    if (static_cast<std::uint32_t>(settings->highestScores[playType]) >= score) return;
    settings->setHighestScores(playType, static_cast<std::int32_t>(score));
    settings->write();
    leaderboards->reportScores(playType, score);
    kiln::Engine::get().notices().post("event_facebook_report_scores");
}

void GameOverLayer::menuRestartCB() {
    fdelegate->gameover_Restart();
    animationHide();
}

void GameOverLayer::menuHomeCB() {
    animationHide();
    kiln::Engine::get().notices().post("event_gamelayer_backto_main");
}

// The finished board stays in view behind the leaderboards, which open on this mode's board.
void GameOverLayer::menuTrophyCB() {
    animationHide();
    AndroidGPG::sharedSettingsLayer()->showLeaderboard();
}

void GameOverLayer::menuShareToFBCB() {
    kiln::Engine::get().notices().post("event_gamelayer_sharelink");
}

void GameOverLayer::onTouchEnded(const kiln::Touch&) {
    animationHide();
}

}  // namespace quorvex
