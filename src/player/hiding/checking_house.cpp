/*
 * Keeps the house's player flags from trigger events: a stay raises CheckingPlayer and an exit
 * drops it, sets the normal speed and wakes the cat.
 */
#include "player/hiding/checking_house.h"

#include "interfaces/house_guard.h"
#include "platform/physics/physics_components.h"

namespace ah {

namespace {
bool isPlayer(const Collider& c) { return c.entity().tag() == "Player"; }
}  // namespace

void CheckingHouse::describe(FieldVisitor& v) {
    v.field("_firstPersonController", _firstPersonController);
    v.field("cat", cat);
    v.field("CheckingPlayer", CheckingPlayer);
    v.field("CheckingPlayerDonara", CheckingPlayerDonara);
    v.field("Chek", Chek);
}

void CheckingHouse::onTriggerStay(Collider& other) {
    if (!isPlayer(other)) return;
    CheckingPlayer = true;
    // Stays repeat while the player is inside, so Chek makes this a one-time signal: once another
    // component clears CheckingPlayerDonara, it is not raised again.
    if (!Chek) {
        CheckingPlayerDonara = true;
        Chek = true;
    }
}

void CheckingHouse::onTriggerExit(Collider& other) {
    if (!isPlayer(other)) return;
    _firstPersonController.with([](IPlayerControls& c) { c.SetMoveSpeed(IPlayerControls::kNormalMoveSpeed); });
    if (Entity* c = cat.get()) {
        c->setActive(true);
        if (IHouseGuard* g = c->getComponent<IHouseGuard>()) g->CatPlayer = false;
    }
    CheckingPlayer = false;
}

}  // namespace ah
