// Registers the navigation component types under the names level files use.
#pragma once

#include "platform/core/component_registry.h"

namespace ah {

// "NavMeshAgent", "NavMeshObstacle", "NavBox".
void registerNavComponents(ComponentRegistry& registry);

}  // namespace ah
