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
    // Only a leaf at rest open carves: enabled while it still stood across
    // the doorway, the obstacle would cut the way of whoever opened it.
    bool open = a->GetBool("Opened") && a->currentStateName() == "Open" && !a->isInTransition() &&
                a->normalizedTime() >= 1.0;
    if (o->enabled() != open) o->setEnabled(open);
}

}  // namespace ah
