// Start-up in its fixed order: kit, view, frame interval, settings, metrics, overlay, home scene.
#include "app/AppDelegate.h"

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"

// game
#include "app/HomeScene.h"
#include "data/LanguageManager.h"
#include "data/NonVolSettings.h"
#include "data/StorageTexts.h"
#include "screens/GameData.h"
#include "screens/Notification.h"
#include "services/AdverHelper.h"
#include "services/FacebookKit.h"

namespace quorvex {

namespace {
// A data folder that takes no file (read-only, say): the player is told that progress will not
// be kept, as on a full disk.
void warnIfNothingIsKept(kiln::Engine& engine) {
    if (!engine.store().lostItsFile()) return;
    Notification::getInstance({255, 0, 0})
        ->show(storageText(StorageText::FolderUnwritable), 2, {0, 0},
               NotificationAnchor::TopCentre);
}
}  // namespace

bool AppDelegate::onLaunch() {
    kiln::Engine& engine = kiln::Engine::get();
    FacebookKit* kit = FacebookKit::get();
    if (kit) kit->start();
    if (engine.view().name().empty()) engine.view().setName(kViewName);
    engine.stage().setFrameInterval(1.0 / 60);
    NonVolSettings::setDiskFullWarning([] {
        Notification::getInstance({255, 0, 0})
            ->show(LanguageManager::getStrByKey(LANG_DISK_FULL), 2, {0, 0},
                   NotificationAnchor::TopCentre);
    });
    NonVolSettings::getInstance()->read();

    kiln::Size frame = engine.view().frameSize();
    engine.files().setSearchPaths({assetRoot_ / "UI_layers", assetRoot_ / "fonts",
                                   assetRoot_ / "GameLayer", assetRoot_ / "multimedia"});
    GameData::computeLayoutMetrics(frame.width, frame.height);

    if (kit) kit->startService();
    engine.stage().setOverlay(Notification::getInstance({0, 255, 0}));
    AdverHelper::initAd(true);
    engine.stage().runScene(HomeScene::createScene());
    warnIfNothingIsKept(engine);
    return true;
}

// Writes no settings, so unsaved changes stay in memory only.
void AppDelegate::onBackground() {
    kiln::Engine::get().stage().stopLoop();
}
void AppDelegate::onForeground() {
    kiln::Engine::get().stage().startLoop();
}

}  // namespace quorvex
