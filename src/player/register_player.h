#pragma once

namespace ah {
class ComponentRegistry;
// The player's components: locomotion and look, items in the hand, then
// hiding, sitting and climbing.
void registerPlayerComponents(ComponentRegistry& r);
void registerMovementComponents(ComponentRegistry& r);
void registerItemComponents(ComponentRegistry& r);
void registerHidingComponents(ComponentRegistry& r);
}  // namespace ah
