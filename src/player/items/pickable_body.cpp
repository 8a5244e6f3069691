/*
 * Finds the item's body once at Awake and lets the derived items freeze it; an item without a body
 * is left alone.
 */
#include "player/items/pickable_body.h"

namespace ah {

void PickableBody::describe(FieldVisitor& v) {
    v.field("KeepWorldPosition", KeepWorldPosition);
    v.getter("rb", [this] { return rb; });
}

void PickableBody::awake() { rb = entity().getComponent<Rigidbody>(); }

void PickableBody::freezeBody() {
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
}

}  // namespace ah
