// An item that arrives in the hand in the anchor's own orientation: taking
// it resets its world pose to the origin before the player attaches it.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "player/items/i_pickable.h"

namespace ah {

class PickableItem : public Component, public IPickable {
public:
    bool KeepWorldPosition = false;
    Handle<Rigidbody> rb;  // the item's own body, found at Awake; may be empty

    bool keepWorldPosition() const override { return KeepWorldPosition; }
    // Makes rb kinematic (if any), puts the item at the world origin with no
    // rotation, and returns its own object.
    Entity* PickUp() override;

    void describe(FieldVisitor& v) override;
    void awake() override;
};

}  // namespace ah
