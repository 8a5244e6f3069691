/*
 * Adds the navigation components to the caller's registry; each string must match the name level
 * files use.
 */
#include "platform/nav/register_nav.h"

#include "platform/nav/nav_components.h"

namespace ah {

void registerNavComponents(ComponentRegistry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent");
    registry.add<NavMeshObstacle>("NavMeshObstacle");
    registry.add<NavBox>("NavBox");
}

}  // namespace ah
