/*
 * Brings the analytics service up in steps: awake keeps a single instance alive across scene
 * loads, start asks for the dependency check, and apply configures the service on the main thread
 * once the answer is good. The ready flag turns true only at the end of apply, so it stays false
 * when the check reports anything but Available.
 */
#include "services/analytics_manager.h"

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/main_thread.h"

namespace ah {

void AnalyticsManager::describe(FieldVisitor& v) {
    v.getter("ready", [this] { return m_ready; });
}

void AnalyticsManager::awake() {
    if (Instance && Instance.get() != this) {
        world().destroy(entity());
        return;
    }
    Instance = Handle<AnalyticsManager>(this);
    world().dontDestroyOnLoad(entity());
}

void AnalyticsManager::start() {
    // Only the instance that took the slot in awake may ask for the check.
    if (Instance.get() != this) return;
    MainThreadQueue::Poster post = mainThread(world()).poster();
    Handle<AnalyticsManager> self(this);
    analytics(world()).service().checkAndFixDependencies([post, self](DependencyStatus status) {
        // Possibly a worker thread: touch nothing here but the poster.
        post([self, status] {
            // The component may be gone by the time the posted call runs, so the handle is
            // resolved here and not before.
            if (AnalyticsManager* m = self.get()) m->apply(status);
        });
    });
}

void AnalyticsManager::apply(DependencyStatus status) {
    if (status != DependencyStatus::Available) return;
    AnalyticsSystem& a = analytics(world());
    AnalyticsService& s = a.service();
    s.defaultInstance();
    s.setCollectionEnabled(true);
    s.setUserProperty(analytics_names::kUserPropertySignUpMethod, a.signUpMethod());
    s.setUserId(deviceUniqueIdentifier());
    m_ready = true;
    log::info("analytics: the service is ready (dependencies available)");
}

}  // namespace ah
