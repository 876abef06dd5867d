// The one scene the game runs: owns the main menu and the board, routes every named event.
#pragma once

// standard library
#include <cstdint>
#include <string>
#include <vector>

// engine
#include "engine/scene/Scene.h"

// game
#include "screens/MainTurnLayer.h"
#include "screens/board/GameLayer.h"

namespace quorvex {

class HomeScene : public kiln::Node {
  public:
    static std::int32_t fCurLayer;  // 0 main menu, 1 board, 2 settings scene pushed
    // The game's community page, the link that a shared best score carries.
    static constexpr const char* kCommunityLink = "https://quorvex.app/community";

    static kiln::Scene* createScene();
    static HomeScene* create();
    static HomeScene* instance() { return current_; }  // the live home layer, if any
    ~HomeScene() override;

    bool init() override;
    void buildScene();
    void initListener();
    void initFbEventListener();
    void initKeyBack();

    MainTurnLayer& mainLayer() { return fMainLayer; }
    GameLayer& gameLayer() { return fGameLayer; }

    // event handlers
    void menuMainOrientationCB(kiln::RefCounted*);
    void menuMainStartCB(kiln::RefCounted*);
    void menuMainResumeCB(kiln::RefCounted*);
    void menuMainSettingCB(kiln::RefCounted*);
    void menuGameBackToMainCB(kiln::RefCounted*);
    void menuGameOverShareLinkCB(kiln::RefCounted*);
    void menuGameOptionSetBgCB(kiln::RefCounted*);
    void menuCombineSceneMain(kiln::RefCounted*);
    void menuLangSetCB(kiln::RefCounted*);
    void menuFbReportScoresCB(kiln::RefCounted*);
    void menuAndroidGPGSuccessCB(kiln::RefCounted*);
    void menuAndroidGPGFailCB(kiln::RefCounted*);
    void menuAdverRewardCB(kiln::RefCounted*);

    // the social-network kit's events and requests
    void onSessionStateChanged();
    void onUserDetailFetched();
    void onPhotoLoaded(const std::string& userId);
    void shareLink();
    void fetchUserDetail();

  private:
    HomeScene();
    void fitToView();
    // The stored unfinished game of a mode that resumes (one player, hard mode) on the board.
    void resumeStoredGame(std::int32_t playType);
    void paintSides();

    // The mode of the stored game, read before the menu's carousel stores its front item's mode.
    std::int32_t fstoredPlayType;
    MainTurnLayer fMainLayer;  // constructed before the board
    GameLayer fGameLayer;
    std::vector<kiln::ListenerId> ffbListeners;  // the kit's events, heard on every scene
    static HomeScene* current_;
};

}  // namespace quorvex
