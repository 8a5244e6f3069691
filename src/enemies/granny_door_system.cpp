#include "enemies/granny_door_system.h"

#include "platform/nav/nav_components.h"

namespace ah {

void GrannyDoorSystem::describe(FieldVisitor& v) {
    // Run-time references, read-only: the door last touched.
    v.getter("anim", [this] { return anim; });
    v.field("chek", chek);
    v.field("chek1", chek1);
    v.getter("_coll", [this] { return _coll; });
}

void GrannyDoorSystem::onTriggerStay(Collider& other) {
    if (other.entity().tag() != "Door") return;
    // A new door within one contact (two leaves of a double door) is a new contact.
    if (_coll.get() != &other) chek1 = false;
    _coll = &other;
    chek = true;
}

void GrannyDoorSystem::onTriggerExit(Collider& other) {
    if (other.entity().tag() != "Door") return;
    chek = false;
    chek1 = false;
}

void GrannyDoorSystem::update() {
    if (!chek || chek1) return;
    Collider* c = _coll.get();
    if (!c || c->entity().tag() != "Door") return;
    chek1 = true;
    Animator* a = c->entity().getComponentInParent<Animator>();
    anim = a;
    if (!a || !a->enabled()) return;
    if (const NavMeshObstacle* o = a->entity().getComponent<NavMeshObstacle>(); o && o->enabled()) return;
    if (!a->GetBool("Opened")) a->SetBool("Opened", true);
}

}  // namespace ah
