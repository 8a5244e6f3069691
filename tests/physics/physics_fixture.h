// Small scene builders shared by the physics tests.
#pragma once

#include "platform/physics/physics_world.h"

namespace ah::test {

inline ColliderId addStaticBox(PhysicsWorld& w, Vec3 position, Vec3 size, uint64_t user = 0,
                               Quat rotation = {}, uint32_t layer = 0, bool trigger = false) {
    ColliderDesc d;
    d.shape = ShapeDesc::box(size);
    d.pose = {position, rotation};
    d.userId = user;
    d.layer = layer;
    d.trigger = trigger;
    return w.createCollider(d);
}

// A 40 x 1 x 40 floor whose top face is at y = 0.
inline ColliderId addFloor(PhysicsWorld& w, uint64_t user = 1) {
    return addStaticBox(w, {0, -0.5f, 0}, {40, 1, 40}, user);
}

}  // namespace ah::test
