/*
 * Steers the cat each update from two flags, the player's presence in the house and the filled
 * bowl. Every branch that moves it calls goTo, which renews the destination and tests arrival in
 * one step, so a moving target such as the player is followed.
 */
#include "enemies/cat.h"

namespace ah {

void Cat::describe(FieldVisitor& v) {
    v.field("_firstPersonController", _firstPersonController);
    v.field("nav", nav);
    v.field("_checkingHouse", _checkingHouse);
    v.field("_catBowl", _catBowl);
    v.field("_carapini", _carapini);
    v.field("_playerTransform", _playerTransform);
    v.field("_bowl", _bowl);
    v.field("_initialPoint", _initialPoint);
    v.field("anim", anim);
    v.field("CatPlayer", CatPlayer);
    v.field("wait", wait);
}

void Cat::trigger(const char* name, bool set) {
    if (Animator* a = anim.get()) set ? a->SetTrigger(name) : a->ResetTrigger(name);
}

// Sets the destination and tells whether the cat has arrived there.
bool Cat::goTo(const Handle<Entity>& target) {
    NavMeshAgent* a = nav.get();
    Entity* t = target.get();
    // A missing agent or target reads as not arrived, so the arrival steps don't run.
    if (!a || !t) return false;
    a->setDestination(t->transform().position());
    // With a stopping distance of 2, arrival means 5 or less left and no path pending.
    return a->remainingDistance() <= a->stoppingDistance + kReach && !a->pathPending();
}

void Cat::update() {
    const IHouseVolume* house = _checkingHouse.get();
    const bool bowlFilled = _catBowl.get() && _catBowl->ChekOpen;
    if (house && house->CheckingPlayer) {
        // Keeps falling below zero while the player stays inside, so the run goes on until the
        // reset to 7.
        wait -= deltaTime();
        if (wait > 0) return;
        trigger("RunPlayer");
        if (bowlFilled) {
            if (goTo(_bowl)) {
                trigger("RunPlayer", false);
                trigger("Bowl");
            }
        } else if (goTo(_playerTransform)) {
            _carapini.with([](Entity& e) { e.setActive(true); });
            _firstPersonController.with([](IPlayerControls& c) { c.SetMoveSpeed(kRidingSpeed); });
            CatPlayer = true;
            entity().setActive(false);
        }
        return;
    }
    if (bowlFilled) return;
    _carapini.with([](Entity& e) { e.setActive(false); });
    entity().setActive(true);
    CatPlayer = false;
    wait = kCountdown;
    if (goTo(_initialPoint)) {
        trigger("RunPlayer", false);
        trigger("Idle");
    }
}

}  // namespace ah
