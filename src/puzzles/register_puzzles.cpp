/*
 * Registers all three puzzle families through one call to each.
 */
#include "puzzles/register_puzzles.h"

namespace ah {

void registerPuzzleComponents(ComponentRegistry& r) {
    registerCageComponents(r);
    registerDoorLockComponents(r);
    registerCodeLockComponents(r);
}

}  // namespace ah
