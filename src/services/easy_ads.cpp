/*
 * Waits kDelay seconds on a tween sequence, then shows the interstitial through its shared
 * instance, or logs a warning when there is none.
 */
#include "services/easy_ads.h"

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "services/interstitial_ads.h"

namespace ah {

void EasyAds::start() {
    tweens(world()).sequence(*this).appendInterval(kDelay).appendCallback([] {
        if (InterstitialAds* ads = InterstitialAds::Instance.get()) ads->ShowAd();
        else log::warn("EasyAds: no interstitial placement (the first scene was not opened)");
    });
}

}  // namespace ah
