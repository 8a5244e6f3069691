/*
 * Registers the door and volume lock components from the two puzzles/locks headers, each under its
 * class name; registerPuzzleComponents calls this between the cage and code-lock families.
 */
#include "platform/core/component_registry.h"
#include "puzzles/locks/look_at_doors.h"
#include "puzzles/locks/volume_locks.h"
#include "puzzles/register_puzzles.h"

namespace ah {

void registerDoorLockComponents(ComponentRegistry& r) {
    r.add<OpenKey>("OpenKey");
    r.add<OpenMainDoor>("OpenMainDoor");
    r.add<OpenLibrary>("OpenLibrary");
    r.add<OpenMine>("OpenMine");
    r.add<CheckMine>("CheckMine");
    r.add<OpenKeyCardDoor>("OpenKeyCardDoor");
    r.add<OpeningFrozenObject>("OpeningFrozenObject");
    r.add<OpeningPliers>("OpeningPliers");
    r.add<TakeScrewdriver>("TakeScrewdriver");
    r.add<OpenBallCage>("OpenBallCage");
}

}  // namespace ah
