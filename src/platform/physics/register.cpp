/*
 * Binds each physics component type to a string key in the caller's registry; the key is spelled
 * out rather than derived from the type, so renaming a class need not change level files.
 */
#include "platform/physics/register.h"

#include "platform/physics/physics_components.h"
#include "platform/physics/trigger_events.h"

namespace ah {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<Collider>("Collider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<CharacterController>("CharacterController");
    registry.add<TriggerEvents>("TriggerEvents");
    registry.add<Joint>("Joint");
}

}  // namespace ah
