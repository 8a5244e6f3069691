/*
 * Fills one registry from the five enemy groups, so a caller needs a single call.
 */
#include "enemies/register_enemies.h"

namespace ah {

void registerEnemyComponents(ComponentRegistry& r) {
    registerHuntComponents(r);
    registerDeathComponents(r);
    registerSprayComponents(r);
    registerTrapComponents(r);
    registerPursuerComponents(r);
}

}  // namespace ah
