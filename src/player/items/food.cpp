/*
 * Applies the boost if the actor has a Player, then runs the authored calls, and destroys the food
 * last so they still find it.
 */
#include "player/items/food.h"

#include "platform/core/world.h"
#include "player/player.h"

namespace ah {

void Food::Use(Entity& actor) {
    if (Player* p = actor.getComponent<Player>()) p->AddHealth(healthBoost);
    if (!OnUse.empty()) OnUse.invoke();
    world().destroy(entity());
}

void Food::describe(FieldVisitor& v) {
    v.field("OnUse", OnUse);
    v.field("healthBoost", healthBoost);
}

}  // namespace ah
