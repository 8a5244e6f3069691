// The physics component types, under the names level files use.
#pragma once

#include "platform/core/component_registry.h"

namespace ah {

// "Collider" (the base, for references), "BoxCollider", "SphereCollider",
// "CapsuleCollider", "MeshCollider", "Rigidbody", "CharacterController".
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace ah
