/*
 * Plays the creak and may pass this spot's position to the teacher. Nothing latches, so each new
 * entry by the player sounds again.
 */
#include "enemies/skrip_trap.h"

#include "enemies/monster_system.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"
#include "state/project_settings.h"

namespace ah {

namespace {
bool teacherListens() {
    const ProjectSettings* s = ProjectSettings::Instance.get();
    // False as well when there is no settings instance.
    return s && (s->Normal || s->Hard);
}
}  // namespace

void SkripTrap::describe(FieldVisitor& v) {
    v.field("_monsterSystem", _monsterSystem);
    v.field("_audio", _audio);
}

void SkripTrap::onTriggerEnter(Collider& other) {
    if (other.entity().tag() != "Player") return;
    _audio.with([](AudioSource& a) { a.Play(); });
    if (!teacherListens()) return;
    log::info("skrip");
    MonsterSystem* m = _monsterSystem.get();
    // A list of accepted states, so besides "chase" any state not named here, "idle" included,
    // ignores the creak.
    if (m && (m->state == "walk" || m->state == "idles" || m->state == "search")) m->HearNoise(transform().position());
}

}  // namespace ah
