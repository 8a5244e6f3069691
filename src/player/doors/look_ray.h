// The look ray the player's look-at components share: from the camera's
// position along its forward direction.
#pragma once

#include "platform/core/entity.h"
#include "platform/core/handle.h"
#include "platform/physics/physics_components.h"

namespace ah {

// False (out untouched) without a camera or a hit.
inline bool lookRay(const Handle<Entity>& camera, float maxDistance, int layerMask, RayHit& out) {
    Entity* cam = camera.get();
    if (!cam) return false;
    return raycast(cam->world(), cam->transform().position(), cam->transform().forward(), maxDistance,
                   static_cast<uint32_t>(layerMask), out);
}

inline void setActiveIf(const Handle<Entity>& h, bool active) {
    if (Entity* e = h.get()) e->setActive(active);
}

}  // namespace ah
