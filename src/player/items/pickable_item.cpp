#include "player/items/pickable_item.h"

namespace ah {

void PickableItem::describe(FieldVisitor& v) {
    v.field("KeepWorldPosition", KeepWorldPosition);
    v.getter("rb", [this] { return rb; });
}

void PickableItem::awake() { rb = entity().getComponent<Rigidbody>(); }

Entity* PickableItem::PickUp() {
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    transform().setPositionAndRotation(Vec3{}, Quat{});
    return &entity();
}

}  // namespace ah
