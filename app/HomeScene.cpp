// The home scene: children, the named-event table, the back key and resuming an unfinished game.
#include "app/HomeScene.h"

// standard library
#include <cstdio>
#include <optional>
#include <utility>

// engine
#include "engine/app/Engine.h"

// game
#include "core/Modes.h"
#include "data/LanguageManager.h"
#include "data/NonVolSettings.h"
#include "screens/CombineScene.h"
#include "screens/FacebookLayer.h"
#include "screens/GameData.h"
#include "screens/Notification.h"
#include "screens/ViewFit.h"
#include "services/FacebookKit.h"
#include "services/ProfilePicture.h"

namespace quorvex {

std::int32_t HomeScene::fCurLayer = 0;
HomeScene* HomeScene::current_ = nullptr;

namespace {
constexpr kiln::Rgb kToastGreen{0, 255, 0};
constexpr const char* kPublishPermission = "publish_actions";
constexpr int kToastZ = 122, kMainZ = 100, kBoardZ = 108;

kiln::Rgb themeShade() {
    return NonVolSettings::getInstance()->darkBright ? kiln::colors::black : kiln::colors::white;
}
}  // namespace

kiln::Scene* HomeScene::createScene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (HomeScene* layer = create()) scene->addChild(layer);
    return scene;
}

HomeScene* HomeScene::create() {
    auto* layer = new (std::nothrow) HomeScene;
    if (!layer) return nullptr;
    return createInitialized(layer);
}

namespace {
// The mode of the stored game: its own when the record keeps it, else the mode last chosen (older
// records), read before the menu's carousel stores its front item's mode.
std::int32_t storedGameMode() {
    const NonVolSettings* settings = NonVolSettings::getInstance();
    const std::int32_t own = settings->storedGamePlayType();
    return own >= 0 ? own : settings->playType;
}
bool resumed(std::int32_t playType) {
    const std::optional<model::Mode> mode = model::modeOfPlayType(playType);
    return mode && model::rulesOf(*mode).resumed;
}
}  // namespace

HomeScene::HomeScene() : fstoredPlayType(storedGameMode()) {}

HomeScene::~HomeScene() {
    if (kiln::Engine::exists()) {
        kiln::Engine::get().notices().unsubscribeAll(this);
        for (kiln::ListenerId id : ffbListeners) kiln::Engine::get().input().removeListener(id);
    }
    if (current_ == this) current_ = nullptr;
}

bool HomeScene::init() {
    setContentSize(kiln::Engine::get().view().visibleSize());
    current_ = this;
    buildScene();
    return true;
}

void HomeScene::buildScene() {
    initListener();
    initFbEventListener();
    initKeyBack();
    addChild(Notification::getInstance(kToastGreen), kToastZ);
    addChild(MainTurnLayer::_layer, kMainZ);
    addChild(GameLayer::_layer, kBoardZ);

    // The menu stores its front item's mode while it is built; the stored game keeps its own.
    NonVolSettings* settings = NonVolSettings::getInstance();
    if (settings->restoreGame == kGameStored && resumed(fstoredPlayType)) {
        resumeStoredGame(fstoredPlayType);
    } else if (settings->restoreGame == kGameStored) {
        // A stored game not resumed now (time play) is over, whatever mode the menu stores next.
        settings->setRestoreGame(kNoStoredGame);
        settings->write();
    }
    FacebookKit* kit = FacebookKit::get();
    if (kit && kit->isOpen() && kit->currentUser()) fMainLayer.updateAvatar();
}

void HomeScene::initListener() {
    using Handler = void (HomeScene::*)(kiln::RefCounted*);
    static const std::pair<const char*, Handler> table[] = {
        {"event_orientation", &HomeScene::menuMainOrientationCB},
        {"event_mainlayer_start", &HomeScene::menuMainStartCB},
        {"event_mainlayer_resume", &HomeScene::menuMainResumeCB},
        {"event_mainlayer_settingscene", &HomeScene::menuMainSettingCB},
        {"event_gamelayer_backto_main", &HomeScene::menuGameBackToMainCB},
        {"event_gamelayer_sharelink", &HomeScene::menuGameOverShareLinkCB},
        {"event_gameoptionlayer_setbg", &HomeScene::menuGameOptionSetBgCB},
        {"event_combinescene_mainlayer", &HomeScene::menuCombineSceneMain},
        {"event_languagelayer_set", &HomeScene::menuLangSetCB},
        {"event_facebook_report_scores", &HomeScene::menuFbReportScoresCB},
        {"event_android_playservice_login_success", &HomeScene::menuAndroidGPGSuccessCB},
        {"event_android_playservice_login_fail", &HomeScene::menuAndroidGPGFailCB},
        {"event_adverlayer_reward", &HomeScene::menuAdverRewardCB},
    };
    kiln::NoticeBoard& notices = kiln::Engine::get().notices();
    for (const auto& [name, handler] : table)
        notices.subscribe(this, name, [this, handler = handler](kiln::RefCounted* object) {
            (this->*handler)(object);
        });
}

// Not tied to the home layer's node: the kit's answers must reach the board and the menu also
// while the settings scene is pushed over this one.
void HomeScene::initFbEventListener() {
    if (!ffbListeners.empty()) return;
    kiln::InputRouter& input = kiln::Engine::get().input();
    ffbListeners = {
        input.addCustomListener(facebook_events::kLoginStatusChanged,
                                [this](void*) { onSessionStateChanged(); }),
        input.addCustomListener(facebook_events::kUserDetailFetched,
                                [this](void*) { onUserDetailFetched(); }),
        input.addCustomListener(facebook_events::kFriendsFetched,
                                [this](void*) { fGameLayer.onFriendsFetched(); }),
        input.addCustomListener(facebook_events::kScoresFetched,
                                [this](void*) { fMainLayer.restoreScores(); }),
        input.addCustomListener(facebook_events::kPhotoLoaded,
                                [this](void* data) {
                                    if (data) onPhotoLoaded(*static_cast<const std::string*>(data));
                                }),
    };
}

// A login that may post scores keeps the higher of the stored one-player best and the network's
// score, and posts it: restoreScores takes the network's when it is higher, and the kit submits
// only a score above the network's. No login lowers a best score.
void HomeScene::onSessionStateChanged() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit) return;
    if (kit->hasPermission(kPublishPermission)) {
        fMainLayer.restoreScores();
        const std::int32_t best = NonVolSettings::getInstance()->highestScores[1];
        if (best > 0) kit->postScore(best);
    }
    if (kit->isOpen() && !kit->currentUser()) {
        fetchUserDetail();
        fMainLayer.updateFacebookBtns();
        kit->fetchScores();
    } else {
        fMainLayer.updateFacebookBtns();
    }
}

void HomeScene::onUserDetailFetched() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit) return;
    if (kit->isOpen()) fMainLayer.updateAvatar();
    if (auto player = kit->currentUser()) kit->downloadPicture(player->id, kProfilePictureSize);
}

void HomeScene::onPhotoLoaded(const std::string& userId) {
    FacebookKit* kit = FacebookKit::get();
    if (!kit) return;
    const auto player = kit->currentUser();
    if (player && player->id == userId) {
        if (kit->isOpen()) fMainLayer.updateAvatar();
    } else {
        fGameLayer.updateNextFBUserPortrait(userId);
    }
}

void HomeScene::fetchUserDetail() {
    if (FacebookKit* kit = FacebookKit::get(); kit && kit->isOpen()) kit->fetchUserDetails();
}

void HomeScene::initKeyBack() {
    kiln::Engine::get().input().addKeyListener(this,
                                               {nullptr, [](kiln::Key key) {
                                                    if (key != kiln::Key::Back || fCurLayer != 0)
                                                        return;
                                                    NonVolSettings::getInstance()->write();
                                                    kiln::Engine::get().stage().end();
                                                }});
}

void HomeScene::menuMainOrientationCB(kiln::RefCounted*) {
    fMainLayer.orientation_Layer(GameData::forientation);
    fGameLayer.orientation_Layer(GameData::forientation);
    fitToView();
}

// The screens are laid out for a portrait screen; a view they do not fit (landscape) shows them
// whole, scaled to its height and centred, with the theme's colour at the sides.
void HomeScene::fitToView() {
    fitPortraitToView(*this);
    paintSides();
}

void HomeScene::paintSides() {
    const kiln::Rgb shade = themeShade();
    kiln::Engine::get().stage().setClearColor({shade.r, shade.g, shade.b, 255});
}

void HomeScene::menuMainStartCB(kiln::RefCounted*) {
    fMainLayer.hide();
    fGameLayer.gameover_Restart();
    fGameLayer.show();
    fCurLayer = 1;
}

void HomeScene::resumeStoredGame(std::int32_t playType) {
    NonVolSettings* settings = NonVolSettings::getInstance();
    settings->setPlayType(playType);
    settings->write();
    fGameLayer.resumeStoredGame();
    fMainLayer.hide();
    fGameLayer.show();
    fCurLayer = 1;
}

// The main menu's question answered Continue: the stored game, exactly as a launch resumes it.
void HomeScene::menuMainResumeCB(kiln::RefCounted*) {
    const NonVolSettings* settings = NonVolSettings::getInstance();
    const std::int32_t playType = settings->storedGamePlayType();
    if (settings->restoreGame == kGameStored && resumed(playType)) resumeStoredGame(playType);
}

void HomeScene::menuMainSettingCB(kiln::RefCounted*) {
    Notification::getInstance(kToastGreen)->flush();
    if (kiln::Scene* settings = CombineScene::createScene()) {
        kiln::Engine::get().stage().pushScene(settings);
        fCurLayer = 2;
    }
}

void HomeScene::menuGameBackToMainCB(kiln::RefCounted*) {
    fGameLayer.hide();
    fMainLayer.show();
    fCurLayer = 0;
}

void HomeScene::menuGameOverShareLinkCB(kiln::RefCounted*) {
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !kit->isOpen())
        showSocialToast(LANG_LOGIN_FB_FIRST, false);
    else if (!kit->hasPermission(kPublishPermission))
        showSocialToast(LANG_NO_PERMISSION_POST_SCORES, false);
    else
        shareLink();
}

void HomeScene::shareLink() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit) return;
    FacebookKit::ShareParams params;
    params.link = kCommunityLink;
    char description[256];
    std::snprintf(description, sizeof description, LanguageManager::getStrByKey(LANG_BEST_SCORE_IS),
                  NonVolSettings::getInstance()->highestScores[1]);
    params.description = description;
    auto toast = [](int error) {
        showSocialToast(error != 0 ? LANG_SHARE_FAILED : LANG_SHARE_SUCCEED, error == 0);
    };
    if (kit->canPresentShareDialog(params))
        kit->presentShareDialog(params, [toast](int, int error) { toast(error); });
    else
        kit->presentFeedDialog(params.link, params.description, "",
                               [toast](int error, const std::string&) { toast(error); });
}

void HomeScene::menuGameOptionSetBgCB(kiln::RefCounted*) {
    const kiln::Rgb shade = themeShade();
    MainTurnLayer::_layer->setColor(shade);
    GameLayer::_layer->setColor(shade);
    paintSides();
    fGameLayer.changeBgBtnColor();
}

void HomeScene::menuCombineSceneMain(kiln::RefCounted*) {
    kiln::Engine::get().stage().popScene();
    Notification::getInstance(kToastGreen)->attachTo(this, kToastZ);
    paintSides();  // the settings scene painted its own grey
    fCurLayer = 0;
}

// The menu under the settings scene shows its words in the new language when it comes back.
void HomeScene::menuLangSetCB(kiln::RefCounted*) {
    fMainLayer.updateLanguage();
}
void HomeScene::menuFbReportScoresCB(kiln::RefCounted*) {
    fMainLayer.postScoresOnFacebook();
}
void HomeScene::menuAndroidGPGSuccessCB(kiln::RefCounted*) {
    fMainLayer.GameCenterLogin(1);
}
void HomeScene::menuAndroidGPGFailCB(kiln::RefCounted*) {
    fMainLayer.GameCenterLogin(0);
}
void HomeScene::menuAdverRewardCB(kiln::RefCounted* object) {
    fMainLayer.AdverReward(object != nullptr);
}

}  // namespace quorvex
