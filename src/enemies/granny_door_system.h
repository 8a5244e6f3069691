// The teacher's door opener, on her trigger volume in front of her: a door
// leaf (tag "Door") she touches opens, once for each contact, so she walks
// through the doors she meets. A door already open stays open, and a door
// whose lock holds it (its animator switched off, or a navigation obstacle
// still blocking her on the hinge) is left alone.
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"

namespace ah {

class GrannyDoorSystem : public Component {
public:
    Handle<Animator> anim;    // the animator of the door last touched
    bool chek = false;        // a door is in contact
    bool chek1 = false;       // this contact's door has been dealt with
    Handle<Collider> _coll;   // the door collider last touched

    void describe(FieldVisitor& v) override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace ah
