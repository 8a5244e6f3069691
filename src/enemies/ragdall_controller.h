// The teacher's rag doll switch. The bones are the model's parts, each with a
// Rigidbody and joined by Joints; while the rag doll is off they are
// kinematic and the animator poses them.
#pragma once

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/physics/physics_components.h"

namespace ah {

class RagdallController : public Component, public LevelCheckable {
public:
    Handle<Entity> Body;      // the bone whose position marks where the teacher lies
    Handle<Entity> Main;      // the teacher's object, moved there when the rag doll ends
    Handle<Animator> animator;               // "Animator": the teacher's animator
    std::vector<Handle<Rigidbody>> AllRigidbody;  // the rag doll's bones

    void describe(FieldVisitor& v) override;
    void awake() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // Rag doll on: the animator stops and the bones fall.
    void False();
    // Rag doll off: the teacher's object moves under where the body lies, the
    // bones turn kinematic and the animator takes them again.
    void True();

private:
    // The bones' local poses when the level woke. The clips animate rotations
    // only, so the standing pose comes back from here, not from the animator.
    struct Rest {
        Handle<Entity> bone;
        Vec3 position;
        Quat rotation;
    };
    std::vector<Rest> m_rest;
};

}  // namespace ah
