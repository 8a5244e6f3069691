/*
 * Works the target's state out afresh in each late update and keeps nothing between frames.
 */
#include "platform/ui/show_while_any.h"

namespace ah {

void ShowWhileAny::describe(FieldVisitor& v) {
    v.field("target", target);
    v.field("sources", sources);
}

void ShowWhileAny::lateUpdate() {
    Entity* t = target.get();
    if (!t) return;
    bool any = false;
    // Empty handles are passed over; with no sources the target is hidden.
    for (const Handle<Entity>& s : sources)
        if (const Entity* e = s.get(); e && e->activeSelf()) any = true;
    if (t->activeSelf() != any) t->setActive(any);
}

}  // namespace ah
