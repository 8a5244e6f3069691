/*
 * Passes one registry through the five group functions, each defined in its own source file.
 */
#include "player/register_player.h"

namespace ah {

void registerPlayerComponents(ComponentRegistry& r) {
    registerMovementComponents(r);
    registerItemComponents(r);
    registerHidingComponents(r);
    registerDoorComponents(r);
    registerSoundComponents(r);
}

}  // namespace ah
