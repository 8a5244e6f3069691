#include "platform/core/component_registry.h"
#include "player/register_player.h"

namespace ah {

void registerMovementComponents(ComponentRegistry&) {}

}  // namespace ah
