#include "enemies/register_enemies.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerTrapComponents(ComponentRegistry&) {}

}  // namespace ah
