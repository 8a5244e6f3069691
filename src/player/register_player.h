#pragma once

namespace ah {
class ComponentRegistry;
// The player's components: locomotion and look, items in the hand, hiding,
// sitting and climbing, doors; footsteps and small sounds.
void registerPlayerComponents(ComponentRegistry& r);
void registerMovementComponents(ComponentRegistry& r);
void registerItemComponents(ComponentRegistry& r);
void registerHidingComponents(ComponentRegistry& r);
void registerDoorComponents(ComponentRegistry& r);  // doors, the rug, the grates
void registerSoundComponents(ComponentRegistry& r);
}  // namespace ah
