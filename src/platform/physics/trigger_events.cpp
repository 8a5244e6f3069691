#include "platform/physics/trigger_events.h"

#include "platform/physics/physics_components.h"

namespace ah {

void TriggerEvents::describe(FieldVisitor& v) {
    v.field("tag", tag);
    v.field("OnEnter", OnEnter);
    v.field("OnExit", OnExit);
}

bool TriggerEvents::matches(const Collider& other) const { return tag.empty() || other.entity().tag() == tag; }

void TriggerEvents::onTriggerEnter(Collider& other) {
    if (matches(other)) OnEnter.invoke();
}

void TriggerEvents::onTriggerExit(Collider& other) {
    if (matches(other)) OnExit.invoke();
}

}  // namespace ah
