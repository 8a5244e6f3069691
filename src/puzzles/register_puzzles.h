#pragma once

namespace ah {
class ComponentRegistry;
void registerPuzzleComponents(ComponentRegistry& r);

// Per family, so each family's file owns its list.
void registerCageComponents(ComponentRegistry& r);      // cages, card lock, item placement, pictures
void registerDoorLockComponents(ComponentRegistry& r);  // look-at doors and volume locks
void registerCodeLockComponents(ComponentRegistry& r);  // keypads and the safe
}  // namespace ah
