/*
 * Stands between the watchers and the teacher: a sighting goes through `Detect` to the teacher's
 * `checkSight`, and the two getters tell a watcher where and what the player is. Both getters fall
 * back to this entity when their handle gives nothing.
 */
#include "enemies/player_system.h"

#include "enemies/monster_system.h"

namespace ah {

void PlayerSystem::describe(FieldVisitor& v) {
    v.field("monsterSystem", monsterSystem);
    v.field("alive", alive);
    v.field("_gameObject", _gameObject);
    v.field("_transform", _transform);
    v.field("chek", chek);
    v.method("Detect", *this, &PlayerSystem::Detect);
    v.method("UnDetect", *this, &PlayerSystem::UnDetect);
}

void PlayerSystem::Detect() {
    if (!alive || chek) return;
    // Called every physics step: an unwired teacher is the level check's to report, not a log line per step.
    if (auto* m = monsterSystem.get()) m->checkSight();
}

Vec3 PlayerSystem::GetPosition() {
    Entity* e = _transform.get();
    return (e ? e : &entity())->transform().localPosition();
}

Entity* PlayerSystem::GetGameObject() {
    Entity* e = _gameObject.get();
    return e ? e : &entity();
}

void PlayerSystem::checkLevel(std::vector<std::string>& faults) const {
    if (monsterSystem.empty()) faults.push_back("monsterSystem is empty: sightings reach no teacher");
    const Entity* t = _transform.get();
    if (!t) t = &entity();
    if (const Entity* p = t->parent()) {
        const Transform& pt = p->transform();
        // Tests the parent's world pose, so a moved grandparent is found too. With a parent at (0,
        // 2, 0) and a local position of (1, 0, 0), the player stands at (1, 2, 0) but
        // `GetPosition` returns (1, 0, 0).
        if (pt.position().sqrMagnitude() > 1e-8f || pt.lossyScale() != Vec3::one() ||
            angleBetween(pt.rotation(), Quat::identity()) > 1e-3f)
            faults.push_back("_transform '" + t->path() +
                             "' has a moved parent: its local position is not where the watchers aim");
    }
}

}  // namespace ah
