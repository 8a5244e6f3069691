#pragma once

namespace ah {
class ComponentRegistry;
// The teacher and its detection and difficulty; then death, lives and the zone.
void registerEnemyComponents(ComponentRegistry& r);
void registerHuntComponents(ComponentRegistry& r);
void registerDeathComponents(ComponentRegistry& r);
// The stun spray and the rag doll; the traps.
void registerSprayComponents(ComponentRegistry& r);
void registerTrapComponents(ComponentRegistry& r);
void registerPursuerComponents(ComponentRegistry& r);  // the other pursuers and the cat
}  // namespace ah
