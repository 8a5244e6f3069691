// What the two items the hand takes as they lie have in common: their own
// body, found at Awake, goes kinematic when taken. They differ in the default
// of KeepWorldPosition and in what PickUp does to the pose.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "interfaces/i_pickable.h"

namespace ah {

class PickableBody : public Component, public IPickable {
public:
    bool KeepWorldPosition;
    Handle<Rigidbody> rb;  // the item's own body, found at Awake; may be empty

    bool keepWorldPosition() const override { return KeepWorldPosition; }

    void describe(FieldVisitor& v) override;
    void awake() override;

protected:
    explicit PickableBody(bool keepWorldPosition) : KeepWorldPosition(keepWorldPosition) {}
    // Makes rb kinematic, if there is one.
    void freezeBody();
};

}  // namespace ah
