/*
 * Adds the ad, consent, skin, analytics and attribution components to the registry under their
 * class names, then hooks up the "services" level section and the event check.
 */
#include "services/register_services.h"

#include "platform/core/component_registry.h"
#include "platform/level/level.h"
#include "platform/services/services_config.h"
#include "services/analytics_manager.h"
#include "services/attribution_manager.h"
#include "services/banner_ads.h"
#include "services/buying_skins.h"
#include "services/change_skin.h"
#include "services/consent_manager.h"
#include "services/easy_ads.h"
#include "services/event_catalogue.h"
#include "services/interstitial_ads.h"
#include "services/reward_ad.h"

namespace ah {

void registerServiceComponents(ComponentRegistry& r) {
    r.add<RewardAd>("RewardAd");
    r.add<InterstitialAds>("InterstitialAds");
    r.add<BannerAds>("BannerAds");
    r.add<ConsentManager>("ConsentManager");
    r.add<EasyAds>("EasyAds");
    r.add<BuyingSkins>("BuyingSkins");
    r.add<ChangeSkin>("ChangeSkin");
    r.add<AnalyticsManager>("AnalyticsManager");
    r.add<AttributionManager>("AttributionManager");
    addLevelSectionHandler("services", applyServicesSection);
    // Set on the class rather than on an instance, so the one check, checkEvent, serves the whole
    // process.
    AnalyticsSystem::setValidator(checkEvent);
}

}  // namespace ah
