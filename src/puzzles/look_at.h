// The look-at test of the pictures: a ray from the camera that first checks
// a blocking mask, then finds its target on the target mask.
#pragma once

#include <cstdint>

#include "platform/core/entity.h"
#include "platform/core/handle.h"

namespace ah {

enum class LookResult {
    Blocked,   // something on the blocking mask is in the way: change nothing
    Nothing,   // the target ray hit nothing
    Hit,       // `hit` holds what it hit first
};

// Casts from `camera` along its forward, at most `maxDistance` long.
LookResult lookAt(World& world, const Handle<Entity>& camera, float maxDistance, int targetMask, int blockingMask,
                  Handle<Entity>& hit);

// `hit` is `owner`'s object or one inside it: a look at another picture of
// the same kind is not a look at this one.
bool isWithin(const Entity* hit, const Entity& owner);

}  // namespace ah
