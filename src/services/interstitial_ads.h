// The interstitial placement: one instance for the run. EasyAds asks for an
// ad shortly after every level start, the boot screen on every return to the
// first scene.
#pragma once

#include <memory>
#include <string>

#include "interfaces/ad_placements.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class FullScreenAd;

class InterstitialAds : public Component, public IInterstitialAd {
public:
    static inline Handle<InterstitialAds> Instance;

    std::shared_ptr<FullScreenAd> interstitialAd;  // the loaded ad, or none
    std::string _adUnitId;                         // empty: the build's configured interstitial unit

    // Shows the loaded ad; without one, starts a load and shows nothing.
    // While another full-screen ad is on screen it shows nothing and keeps
    // the loaded one for the next request.
    void ShowAd() override;
    void LoadInterstitialAd();
    // From the show until the network reports the ad closed or failed to open.
    bool onScreen() const { return m_onScreen; }

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void subscribe(FullScreenAd& ad);
    bool m_onScreen = false;
};

}  // namespace ah
