// An open plain door's leaf stands out into the room across the floor the
// navigation mesh offers, so the leaf carves the mesh while the door is open
// and nothing while it is shut (the teacher opens shut plain doors as she
// meets them, and a carved doorway would read as locked to her).
//
// Every frame: _obstacle is enabled exactly while _anim's bool "Opened" is
// set and its "Open" state has played to its end (the leaf at rest open);
// it is off at once when the door is told to close. The obstacle sits on
// the hinge, where the leaf is. Puzzle doors, whose obstacle is their lock,
// do not carry this component enabled.
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/nav/nav_components.h"

namespace ah {

class LeafObstacle : public Component {
public:
    Handle<Animator> _anim;             // the hinge's animator
    Handle<NavMeshObstacle> _obstacle;  // the leaf's obstacle on the hinge

    void describe(FieldVisitor& v) override;
    void update() override;
};

}  // namespace ah
