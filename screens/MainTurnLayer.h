// The main menu: the three-mode carousel, the best score of the front mode, the service buttons.
#pragma once

// engine
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

// game
#include "screens/FacebookLayer.h"
#include "screens/ResumeGameLayer.h"
#include "screens/baseLayer.h"

namespace quorvex {

class MainTurnLayer : public baseLayer,
                      public FacebookLayerDelegate,
                      public ResumeGameLayerDelegate {
  public:
    static kiln::ColorLayer* _layer;
    static float fswipeThreshold;  // 0.1 x W: how far a finger moves to turn the carousel
    static float fangleStep;       // degrees between carousel slots
    static constexpr int kItemCount = 3;
    static constexpr int kSlotTag = 256;  // + slot number
    static constexpr int kFacebookLayerZ = 116, kFacebookLayerTag = 202;
    static constexpr int kResumeLayerZ = 117, kResumeLayerTag = 205;

    MainTurnLayer();

    void show();
    void hide();
    void orientation_Layer(int orientation);
    void enableTouch();
    // While on screen, stores the front card's mode; refreshes the best score shown either way.
    void updateHighestScores();
    // The cards' names and the best-score caption in the language in effect.
    void updateLanguage();
    void runLeftRight(int dir);

    void menuTrophyCB();
    void menuLeaderboardCB();
    void menuConnectGameCenterCB();
    void menuSettingsCB();
    void menuConnectFBCB();
    void menuFBLayerCB();

    void updateFacebookBtns();
    void updateAvatar();
    void GameCenterLogin(int ok);
    void postScoresOnFacebook();
    void restoreScores();
    void AdverReward(bool ok);
    void FacebookLayerExit() override;
    void resumeContinue() override;
    void resumeNewGame() override;

    bool onTouchBegan(const kiln::Touch& touch) override;
    void onTouchMoved(const kiln::Touch& touch) override;
    void onTouchEnded(const kiln::Touch& touch) override;

    // Read by tests and the state dump.
    kiln::Sprite* item(int index) const { return fitems[index]; }
    kiln::BitmapLabel* highestScoresLabel() const { return fhighestScoresLbl; }
    kiln::Sprite* title() const { return ftitle; }
    kiln::Sprite* bestCaption() const { return fbestCaption; }
    kiln::Point slotPosition(int slot) const { return fslotPos[slot]; }
    kiln::Sprite* avatar() const { return favatar; }
    int frontPlayType() const;

  private:
    struct Mode {
        const char* picture;
        int playType;
    };
    static const Mode kModes[kItemCount];

    // A button built in code, named as the runner and the tests find it.
    kiln::Button* makeButton(const char* name, const char* picture, float scale,
                             void (MainTurnLayer::*callback)());
    // The front card was tapped: its mode's unfinished game first asks Continue or New game.
    void startMode(int playType);
    void startNewGame(int playType);
    void openFacebookLayer();
    void placeTitle();
    void placeBestCaption();

    float fW = 0, fH = 0;
    kiln::Sprite* fitems[kItemCount] = {};
    kiln::Point fslotPos[kItemCount];
    float fslotScale[kItemCount] = {};
    float fslotOpacity[kItemCount] = {};
    kiln::Point ftouchStart;
    bool fturned = false;
    int fquestionedPlayType = kOnePlayer;  // the mode whose unfinished game the question is about
    // Off screen while a game or the settings scene is shown: the stored mode is then the game's.
    bool fonScreen = true;

    kiln::Button* ftrophyBtn = nullptr;
    kiln::Button* fleaderboardBtn = nullptr;
    kiln::Button* fgameCenterBtn = nullptr;
    kiln::Button* fsettingsBtn = nullptr;
    kiln::Button* ffbConnectBtn = nullptr;
    kiln::Button* ffbAvatarBtn = nullptr;
    kiln::BitmapLabel* fhighestScoresLbl = nullptr;
    kiln::Sprite* favatar = nullptr;
    kiln::Sprite* ftitle = nullptr;        // the game's name above the carousel
    kiln::Sprite* fbestCaption = nullptr;  // "BEST", left of the best score
};

}  // namespace quorvex
