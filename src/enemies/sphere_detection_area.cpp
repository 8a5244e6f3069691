#include "enemies/sphere_detection_area.h"

#include <algorithm>

#include "platform/core/log.h"

namespace ah {

void SphereDetectionArea::describe(FieldVisitor& v) {
    DetectionArea::describe(v);
    // Fetched at Awake, never authored: readable only.
    v.getter("_collider", [this] { return _collider; });
}

void SphereDetectionArea::awake() { _collider = entity().getComponent<SphereCollider>(); }

void SphereDetectionArea::Create(float, Vec3) {
    if (auto* c = _collider.get()) c->isTrigger = true;
    else log::warn("SphereDetectionArea on '", entity().path(), "' has no SphereCollider");
}

// Events of every collider on this entity count, so the sphere should be the
// entity's only collider.
void SphereDetectionArea::onTriggerEnter(Collider& other) {
    if (auto* d = other.entity().getComponent<IDetectable>()) _detectables.emplace_back(d);
}

void SphereDetectionArea::onTriggerExit(Collider& other) {
    auto* d = other.entity().getComponent<IDetectable>();
    if (!d) return;
    auto it = std::find_if(_detectables.begin(), _detectables.end(),
                           [d](const Handle<IDetectable>& h) { return h.get() == d; });
    if (it != _detectables.end()) _detectables.erase(it);
}

void SphereDetectionArea::checkLevel(std::vector<std::string>& faults) const {
    if (!entity().getComponent<SphereCollider>()) faults.push_back("SphereDetectionArea needs a SphereCollider on its object");
}

}  // namespace ah
