// The banner placement: one instance for the run. Its view is created at
// start and removed by the boot screen when the first scene opens again.
#pragma once

#include <memory>
#include <string>

#include "interfaces/ad_placements.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class BannerView;

class BannerAds : public Component, public IBannerAd {
public:
    static inline Handle<BannerAds> Instance;

    std::string _adUnitId;                    // empty: the build's configured banner unit
    std::shared_ptr<BannerView> _bannerView;  // the banner view, or none

    // A standard banner at the top of the screen (replacing any view).
    void CreateBannerView();
    // Loads an ad into the view, creating the view first when there is none.
    void LoadAd();
    void DestroyAd() override;

    void describe(FieldVisitor& v) override;
    void awake() override;
    void start() override;
};

}  // namespace ah
