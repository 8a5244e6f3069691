// The interstitial and banner placements as the boot screen sees them: the
// registered instance of each (set when a placement registers for the run).
#pragma once

#include "platform/core/handle.h"

namespace ah {

class IInterstitialAd {
public:
    static inline Handle<IInterstitialAd> Registered;
    virtual ~IInterstitialAd() = default;
    // Shows the loaded interstitial; without one, starts a load and shows nothing.
    virtual void ShowAd() = 0;
};

class IBannerAd {
public:
    static inline Handle<IBannerAd> Registered;
    virtual ~IBannerAd() = default;
    virtual void DestroyAd() = 0;
};

}  // namespace ah
