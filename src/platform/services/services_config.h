// The build's service configuration: one "services" section (in
// levels/app.json) with the ad unit identifiers and keyword, the analytics
// account provider name, the attribution API key, the provider that serves
// each service, and the store links.
//
//   "services": {
//     "ads": {"provider": "local", "rewardedUnitId": "...", "interstitialUnitId": "...",
//             "bannerUnitId": "...", "keyword": "..."},
//     "analytics": {"provider": "local", "signUpMethod": "..."},
//     "attribution": {"provider": "local", "apiKey": "..."},
//     "links": {"rateUs": "...", "moreGames": "..."}
//   }
//
// Errors name the key ("services.ads.provider: ..."); a secret's value never
// appears in them.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace ah {

void applyServicesSection(World& world, const nlohmann::json& section, std::vector<std::string>& errors);

}  // namespace ah
