#include "player/doors/leaf_obstacle.h"

namespace ah {

void LeafObstacle::describe(FieldVisitor& v) {
    v.field("_anim", _anim);
    v.field("_obstacle", _obstacle);
}

void LeafObstacle::update() {
    Animator* a = _anim.get();
    NavMeshObstacle* o = _obstacle.get();
    if (!a || !o) return;
    bool open = a->GetBool("Opened");
    if (o->enabled() != open) o->setEnabled(open);
}

}  // namespace ah
