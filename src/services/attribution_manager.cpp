/*
 * Fetches the shared client for the configured key, sets its store type and only then connects, on
 * start and on each resume but not on pausing.
 */
#include "services/attribution_manager.h"

#include "platform/services/attribution.h"

namespace ah {

void AttributionManager::start() { connect(); }

void AttributionManager::onApplicationPause(bool paused) {
    if (!paused) connect();
}

void AttributionManager::connect() {
    AttributionSystem& a = attribution(world());
    AttributionClient& c = a.service().sharedInstance(a.apiKey());
    c.setStoreType(AppStoreType::MainStore);
    c.connect();
}

}  // namespace ah
