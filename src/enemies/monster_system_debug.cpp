// The teacher as the debug overlay draws her: her state, her path and its
// corners, her sight cone and the last point she was sent to.
#include "enemies/detection.h"
#include "enemies/monster_system.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_components.h"

namespace ah {

TeacherDebugView MonsterSystem::debugView() const {
    TeacherDebugView v;
    v.state = state;
    v.position = transform().position();
    v.sent = m_sent;
    v.lastSent = m_lastSent;
    const NavMeshAgent* agent = nav.get();
    if (!agent) agent = entity().getComponent<NavMeshAgent>();
    if (agent) {
        v.speed = agent->speed;
        v.destination = agent->destination();
        v.remainingDistance = agent->remainingDistance();
        if (const nav::NavAgent* a = agent->serverAgent(); a && a->hasPath()) {
            v.hasPath = true;
            v.corners = a->corners();
        }
    }
    // The watcher sits on a child (the eye); its area's sphere is how far it looks.
    v.eye = v.position;
    v.eyeForward = transform().forward();
    if (const Detection* d = entity().getComponentInChildren<Detection>()) {
        const Entity* eye = d->_transform.get();
        if (!eye) eye = &d->entity();
        v.eye = eye->transform().position();
        v.eyeForward = eye->transform().forward();
        v.fieldOfView = d->FieldOfView;
        if (const Component* area = d->DetectionArea.get())
            if (const SphereCollider* s = area->entity().getComponent<SphereCollider>())
                v.sightRange = s->radius * area->transform().lossyScale().x;
    }
    return v;
}

}  // namespace ah
