/*
 * Counts matching colliders as they enter and leave, firing the authored event lists, while
 * update() closes the count once no enabled trigger collider remains.
 */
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
    if (!matches(other)) return;
    ++m_inside;
    OnEnter.invoke();
}

void TriggerEvents::onTriggerExit(Collider& other) {
    if (!matches(other)) return;
    if (m_inside > 0) --m_inside;
    OnExit.invoke();
}

// With two colliders inside at switch-off, OnExit runs once, and zeroing the count keeps later
// updates quiet.
void TriggerEvents::update() {
    if (m_inside == 0) return;
    for (Collider* c : entity().getComponents<Collider>())
        if (c->isTrigger && c->enabled()) return;
    m_inside = 0;
    OnExit.invoke();
}

}  // namespace ah
