/*
 * Runs the authored calls and ignores who used it.
 */
#include "player/items/weapon.h"

namespace ah {

void Weapon::Use(Entity&) {
    if (!OnUse.empty()) OnUse.invoke();
}

void Weapon::describe(FieldVisitor& v) { v.field("OnUse", OnUse); }

}  // namespace ah
