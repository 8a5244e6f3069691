#pragma once

namespace ah {
class ComponentRegistry;
// The player's components: locomotion and look, then items in the hand.
void registerPlayerComponents(ComponentRegistry& r);
void registerMovementComponents(ComponentRegistry& r);
void registerItemComponents(ComponentRegistry& r);
}  // namespace ah
