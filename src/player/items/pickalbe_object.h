// An item that keeps the orientation it had in the world when taken.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "player/items/i_pickable.h"

namespace ah {

class PickalbeObject : public Component, public IPickable {
public:
    bool KeepWorldPosition = true;
    Handle<Rigidbody> rb;  // the item's own body, found at Awake; may be empty

    bool keepWorldPosition() const override { return KeepWorldPosition; }
    // Makes rb kinematic (if any) and returns its own object, pose untouched.
    Entity* PickUp() override;

    void describe(FieldVisitor& v) override;
    void awake() override;
};

}  // namespace ah
