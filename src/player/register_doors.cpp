/*
 * Registers the door components under text names; registerPlayerComponents runs it with the shared
 * registry. Each name is a separate literal, so renaming a class does not change it.
 */
#include "platform/core/component_registry.h"
#include "player/doors/grid.h"
#include "player/doors/grid_trap_system.h"
#include "player/doors/kovrik.h"
#include "player/doors/leaf_obstacle.h"
#include "player/doors/open_door_system.h"
#include "player/register_player.h"

namespace ah {

void registerDoorComponents(ComponentRegistry& r) {
    r.add<OpenDoorSystem>("OpenDoorSystem");
    r.add<Kovrik>("Kovrik");
    r.add<Grid>("Grid");
    r.add<GridTrapSystem>("GridTrapSystem");
    r.add<LeafObstacle>("LeafObstacle");
}

}  // namespace ah
