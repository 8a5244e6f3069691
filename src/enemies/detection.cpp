/*
 * Turns geometry into sight reports. start() prepares the area and only then calls
 * StartWatching(), which a derived class supplies to run WatchDetectionArea(). That routine walks
 * the area's live list on each physics step, and every live entry hears Detect() or UnDetect(),
 * with the ray tested before the angle.
 */
#include "enemies/detection.h"

#include "platform/core/log.h"
#include "platform/physics/physics_components.h"

namespace ah {

void Detection::describe(FieldVisitor& v) {
    v.field("DetectionArea", DetectionArea);
    v.field("Distance", Distance);
    v.field("FieldOfView", FieldOfView);
    v.field("Center", Center);
    v.field("_transform", _transform);
}

void Detection::start() {
    if (_transform.empty()) _transform = &entity();
    if (auto* area = DetectionArea.get()) area->Create(Distance, Center);
    StartWatching();
}

Routine Detection::WatchDetectionArea() {
    for (;;) {
        // The member hides the type of the same name, hence the `class` keyword. The handle is
        // read afresh on each pass, so losing the area ends the routine.
        class DetectionArea* area = DetectionArea.get();
        if (!area) co_return;
        Entity* eye = _transform.get();
        if (!eye) eye = &entity();
        const Vec3 origin = eye->transform().position();
        const Vec3 forward = eye->transform().forward();
        std::vector<Handle<IDetectable>>& list = area->GetDetectableInArea();
        // By index: a detectable's reaction must not invalidate the walk.
        for (size_t i = 0; i < list.size(); ++i) {
            IDetectable* d = list[i].get();
            if (!d) continue;
            const Vec3 v = d->GetPosition() - origin;
            RayHit hit;
            // Hitting nothing counts as unseen, so a detectable needs a collider that
            // kDefaultLayerMask covers.
            if (!raycast(world(), origin, v, v.magnitude(), kDefaultLayerMask, hit)) {
                d->UnDetect();
                continue;
            }
            if (hit.entity != d->GetGameObject()) {
                d->UnDetect();
                continue;
            }
            // With FieldOfView 30 the limit is 15 degrees to either side: 15 is still seen, 20 is
            // not.
            if (angleBetween(forward, v.normalized()) > FieldOfView * 0.5f) {
                log::debug("33");  // every step the player is out of sight: kept off stderr
                d->UnDetect();
            } else {
                d->Detect();
            }
        }
        co_await nextFixedStep();
    }
}

void Detection::checkLevel(std::vector<std::string>& faults) const {
    if (DetectionArea.empty()) faults.push_back("DetectionArea is empty: the watcher never reports");
}

}  // namespace ah
