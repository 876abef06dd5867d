// Advertising requests to the host: the banner during play and the full-screen advertisement.
#pragma once

namespace quorvex {

class AdverHelper {
  public:
    static void initAd(bool flag);  // called once at launch; the host needs nothing from it
    static void showBannerAd();
    static void hideBannerAd();
    static void showInterstitialAd();
};

}  // namespace quorvex
