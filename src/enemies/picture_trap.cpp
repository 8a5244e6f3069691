/*
 * Springs the picture trap from a trigger entry, using `_close` as a latch: once it is set, later
 * entries return before touching the sound, the body or the teacher.
 */
#include "enemies/picture_trap.h"

#include "enemies/monster_system.h"
#include "platform/physics/physics_components.h"
#include "state/project_settings.h"

namespace ah {

void PictureTrap::describe(FieldVisitor& v) {
    v.field("_monsterSystem", _monsterSystem);
    v.field("_dropPicture", _dropPicture);
    v.field("_pictureRb", _pictureRb);
    v.field("_picture", _picture);
    v.field("_close", _close);
}

void PictureTrap::onTriggerEnter(Collider& other) {
    if (other.entity().name() != "player" || _close) return;
    _dropPicture.with([](AudioSource& a) { a.Play(); });
    _pictureRb.with([](Rigidbody& b) { b.isKinematic = false; });
    const ProjectSettings* s = ProjectSettings::Instance.get();
    // Without a settings instance, or with neither flag set, no noise is reported, yet the trap is
    // still spent.
    if (s && (s->Normal || s->Hard))
        if (MonsterSystem* m = _monsterSystem.get())
            if (Entity* p = _picture.get()) m->HearNoise(p->transform().position());
    _close = true;
}

}  // namespace ah
