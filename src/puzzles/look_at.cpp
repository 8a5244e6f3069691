/*
 * Casts up to two rays along the camera's forward and walks parent links to match a hit to its
 * owner.
 */
#include "puzzles/look_at.h"

#include "platform/physics/physics_components.h"

namespace ah {

LookResult lookAt(World& world, const Handle<Entity>& camera, float maxDistance, int targetMask, int blockingMask,
                  Handle<Entity>& hit) {
    Transform& t = camera->transform();
    RayHit rh;
    // Distances are not compared: a blocker at 4 hides a target at 2 when maxDistance is 5. `hit`
    // keeps its old value.
    if (raycast(world, t.position(), t.forward(), maxDistance, static_cast<uint32_t>(blockingMask), rh))
        return LookResult::Blocked;
    if (!raycast(world, t.position(), t.forward(), maxDistance, static_cast<uint32_t>(targetMask), rh)) {
        hit.reset();
        return LookResult::Nothing;
    }
    hit = rh.entity;
    return LookResult::Hit;
}

bool isWithin(const Entity* hit, const Entity& owner) {
    for (const Entity* e = hit; e; e = e->parent())
        if (e == &owner) return true;
    return false;
}

}  // namespace ah
