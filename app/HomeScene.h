// The one scene the game runs: owns the main menu and the board, routes every named event.
#pragma once

// standard library
#include <cstdint>

// engine
#include "engine/scene/Scene.h"

// game
#include "core/GameLayer.h"
#include "screens/MainTurnLayer.h"

namespace quorvex {

class HomeScene : public kiln::Node {
  public:
    static std::int32_t fCurLayer;  // 0 main menu, 1 board, 2 settings scene pushed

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
    void menuMainSettingCB(kiln::RefCounted*);
    void menuGameBackToMainCB(kiln::RefCounted*);
    void menuGameDeliverGroupBoxesCB(kiln::RefCounted*);
    void menuGameCheckGameOverCB(kiln::RefCounted*);
    void menuGameUpdateScoresCB(kiln::RefCounted*);
    void menuGameMoreblocksCB(kiln::RefCounted*);
    void menuGameOverShareLinkCB(kiln::RefCounted*);
    void menuGameOptionSetBgCB(kiln::RefCounted*);
    void menuCombineSceneMain(kiln::RefCounted*);
    void menuLangSetCB(kiln::RefCounted*);
    void menuFbReportScoresCB(kiln::RefCounted*);
    void menuAndroidGPGSuccessCB(kiln::RefCounted*);
    void menuAndroidGPGFailCB(kiln::RefCounted*);
    void menuAdverRewardCB(kiln::RefCounted*);

  private:
    HomeScene();
    void fitToView();
    void paintSides();

    // The mode of the stored game, read before the menu's carousel stores its front item's mode.
    std::int32_t fstoredPlayType;
    MainTurnLayer fMainLayer;  // constructed before the board
    GameLayer fGameLayer;
    static HomeScene* current_;
};

}  // namespace quorvex
