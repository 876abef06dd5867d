// Each advertising request becomes one host-bridge message; nothing comes back.
#include "services/AdverHelper.h"

// game
#include "services/HostBridge.h"

namespace quorvex {

void AdverHelper::initAd(bool) {}

void AdverHelper::showBannerAd() {
    HostBridge::send("NDKshowBanner",
                     {{"NDKshowBanner_enable_dic_key", "NDKshowBanner_enable_dic"}});
}

void AdverHelper::hideBannerAd() {
    HostBridge::send("NDKhideBanner",
                     {{"NDKhideBanner_enable_dic_key", "NDKhideBanner_enable_dic"}});
}

void AdverHelper::showInterstitialAd() {
    HostBridge::send("NDKshowInterstitial",
                     {{"NDKshowInterstitial_dic_key", "NDKshowInterstitial_dic"}});
}

}  // namespace quorvex
