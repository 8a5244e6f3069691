/*
 * Casts a ray along the camera's forward and keeps the entity it hit, so that hitHasTag can test
 * it afterwards.
 */
#include "interfaces/look_ray.h"

#include <cstdint>

#include "platform/physics/physics_components.h"

namespace ah {

LookSeen castLookRay(World& world, const Handle<Entity>& camera, float maxDistance, int mask, const char* targetTag,
                     Handle<Entity>& hit) {
    RayHit rh;
    const Entity* cam = camera.get();
    if (!cam || !raycast(world, cam->transform().position(), cam->transform().forward(), maxDistance,
                         static_cast<uint32_t>(mask), rh)) {
        // Clearing the handle drops an earlier frame's target; otherwise hitHasTag could still
        // accept it after the player looked away.
        hit.reset();
        return LookSeen::Nothing;
    }
    hit = rh.entity;
    return rh.entity->compareTag(targetTag) ? LookSeen::Target : LookSeen::Other;
}

bool hitHasTag(const Handle<Entity>& hit, const char* tag) {
    const Entity* e = hit.get();
    return e && e->compareTag(tag);
}

}  // namespace ah
