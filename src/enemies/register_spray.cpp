/*
 * Registers the components behind stunning the teacher, the rag doll switch among them, each under
 * its class name as a string.
 */
#include "enemies/granny_door_system.h"
#include "enemies/ragdall_controller.h"
#include "enemies/register_enemies.h"
#include "enemies/unconscious_granny.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerSprayComponents(ComponentRegistry& r) {
    r.add<UnconsciousGranny>("UnconsciousGranny");
    r.add<RagdallController>("RagdallController");
    r.add<GrannyDoorSystem>("GrannyDoorSystem");
}

}  // namespace ah
