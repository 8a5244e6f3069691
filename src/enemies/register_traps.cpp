/*
 * Registers the three trap components, each under its class name, spelled as in the code.
 */
#include "enemies/picture_trap.h"
#include "enemies/register_enemies.h"
#include "enemies/skrip_trap.h"
#include "enemies/trap_system.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerTrapComponents(ComponentRegistry& r) {
    r.add<TrapSystem>("TrapSystem");
    r.add<SkripTrap>("SkripTrap");
    r.add<PictureTrap>("PictureTrap");
}

}  // namespace ah
