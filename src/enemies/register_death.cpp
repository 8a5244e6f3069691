#include "enemies/register_enemies.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerDeathComponents(ComponentRegistry&) {}

}  // namespace ah
