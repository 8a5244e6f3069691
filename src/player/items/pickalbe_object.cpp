#include "player/items/pickalbe_object.h"

namespace ah {

void PickalbeObject::describe(FieldVisitor& v) {
    v.field("KeepWorldPosition", KeepWorldPosition);
    v.getter("rb", [this] { return rb; });
}

void PickalbeObject::awake() { rb = entity().getComponent<Rigidbody>(); }

Entity* PickalbeObject::PickUp() {
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    return &entity();
}

}  // namespace ah
