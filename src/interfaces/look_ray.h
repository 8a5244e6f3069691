// The look ray of the look-at puzzles and quests: a ray from the player
// camera along its forward, `maxDistance` long against a layer mask. What it
// hit first is kept (in the component's `doorhit`) for the press that
// follows: a press acts only while this frame's ray hit the target.
#pragma once

#include "platform/core/entity.h"
#include "platform/core/handle.h"

namespace ah {

enum class LookSeen {
    Nothing,  // the ray hit nothing on the mask; `hit` is cleared
    Target,   // it hit an object tagged as the target first
    Other,    // it hit something else first
};

// Casts the look ray into `hit`; no camera counts as nothing hit.
LookSeen castLookRay(World& world, const Handle<Entity>& camera, float maxDistance, int mask, const char* targetTag,
                     Handle<Entity>& hit);

// `hit` holds an object tagged `tag`.
bool hitHasTag(const Handle<Entity>& hit, const char* tag);

}  // namespace ah
