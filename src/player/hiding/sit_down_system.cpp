/*
 * Reacts to the tagged zones the player enters, stays in and leaves, by changing the teacher, the
 * key's layer and the `chek` lock. An overlap with any other tag does nothing.
 */
#include "player/hiding/sit_down_system.h"

#include "platform/physics/physics_components.h"

namespace ah {

void SitDownSystem::describe(FieldVisitor& v) {
    v.field("_key", _key);
    v.field("_movement", _movement);
    v.field("_monsterSystem", _monsterSystem);
}

void SitDownSystem::releaseKey() {
    if (Entity* k = _key.get()) k->setLayer(kPickableLayer);
}

void SitDownSystem::onTriggerEnter(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == "SitDown") {
        _monsterSystem.with([](ITeacher& t) {
            t.SmuzAudioDown();
            // Only a chase is ended; a teacher in another state keeps it.
            if (t.chasing()) t.state = "idle";
        });
    } else if (tag == "SitDownMine") {
        releaseKey();
        if (ITeacher* t = _monsterSystem.get(); t && t->chasing()) t->HearNoise(transform().position());
    }
}

void SitDownSystem::onTriggerStay(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == "SitDownLadder") {
        // The chase test keeps a teacher that is not chasing on its own destination, although this
        // runs for as long as the player stays.
        if (ITeacher* t = _monsterSystem.get(); t && t->chasing()) {
            t->state = "idle";
            t->SetDestination(transform().position());
        }
    } else if (tag == "SitDownMine") {
        releaseKey();
        // Set on every stay, so the lock comes back if something else clears it inside the zone.
        _movement.with([](IPlayerControls& m) { m.chek = true; });
    }
}

void SitDownSystem::onTriggerExit(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == "SitDown" || tag == "SitDownMine") _movement.with([](IPlayerControls& m) { m.chek = false; });
}

}  // namespace ah
