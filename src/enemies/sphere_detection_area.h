// The watcher's area as a sphere trigger on the same entity. Radius and
// centre are the collider's, as authored; Create() only makes it a trigger.
#pragma once

#include "enemies/detection_area.h"
#include "platform/level/level.h"
#include "platform/physics/physics_components.h"

namespace ah {

class SphereDetectionArea : public DetectionArea, public LevelCheckable {
public:
    Handle<SphereCollider> _collider;  // fetched at Awake from this entity

    void Create(float distance, Vec3 center) override;

    void describe(FieldVisitor& v) override;
    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void checkLevel(std::vector<std::string>& faults) const override;
};

}  // namespace ah
