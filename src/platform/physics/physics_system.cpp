#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_components.h"

namespace ah {

namespace {

Pose worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

// Compound poses are recomputed from world values, so a parent's move leaves
// rounding noise that must not count as a move (it would wake the body).
bool nearPose(const Pose& a, const Pose& b) {
    constexpr float kEps = 1e-5f;
    auto near = [](float x, float y) { return std::fabs(x - y) <= kEps; };
    return near(a.position.x, b.position.x) && near(a.position.y, b.position.y) &&
           near(a.position.z, b.position.z) && near(a.rotation.x, b.rotation.x) &&
           near(a.rotation.y, b.rotation.y) && near(a.rotation.z, b.rotation.z) &&
           near(a.rotation.w, b.rotation.w);
}

// The collider's pose relative to its body's entity.
Pose relativePose(const Collider& c, const Rigidbody& b) {
    if (&c.entity() == &b.entity()) return {};
    const Transform& bt = b.transform();
    Quat inv = bt.rotation().inverse();
    const Transform& ct = c.transform();
    return {inv * (ct.position() - bt.position()), (inv * ct.rotation()).normalized()};
}

template <class T, class Id>
void mapSlot(std::vector<T*>& bySlot, Id id, T* value) {
    if (!id.valid()) return;
    if (bySlot.size() <= id.index) bySlot.resize(id.index + 1, nullptr);
    bySlot[id.index] = value;
}

template <class T, class Id>
void unmapSlot(std::vector<T*>& bySlot, Id id, const T* value) {
    if (id.valid() && id.index < bySlot.size() && bySlot[id.index] == value) bySlot[id.index] = nullptr;
}

template <class T>
void eraseValue(std::vector<T*>& v, const T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

PhysicsSystem& physics(World& world) {
    if (auto* s = world.system<PhysicsSystem>()) return *s;
    return world.addSystem<PhysicsSystem>(world);
}

bool raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& out) {
    return physics(world).raycast(origin, direction, maxDistance, layerMask, out);
}

size_t raycastAll(World& world, Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                  std::vector<RayHit>& out) {
    return physics(world).raycastAll(origin, direction, maxDistance, layerMask, out);
}

PhysicsSystem::PhysicsSystem(World& world, const PhysicsConfig& config) : m_world(world), m_server(config) {}

// Components outliving the system (never the case with World's teardown
// order, which frees entities first) must not reach back into it.
PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : m_colliders) {
        c->m_system = nullptr;
        c->m_id = {};
        c->m_body = nullptr;
    }
    for (Rigidbody* b : m_bodies) {
        b->m_system = nullptr;
        b->m_id = {};
        b->m_attached.clear();
    }
    for (Joint* j : m_joints) {
        j->m_system = nullptr;
        j->m_id = {};
    }
}

// --- registration ----------------------------------------------------------------

void PhysicsSystem::addCollider(Collider& c) {
    c.m_system = this;
    m_colliders.push_back(&c);
    if (c.m_isController) m_controllers.push_back(static_cast<CharacterController*>(&c));
    c.m_pending = true;
    m_pending.push_back(&c);
}

void PhysicsSystem::removeCollider(Collider& c) {
    releaseCollider(c);
    eraseValue(m_colliders, &c);
    if (c.m_pending) eraseValue(m_pending, &c);
    c.m_pending = false;
    if (c.m_isController) eraseValue(m_controllers, static_cast<CharacterController*>(&c));
    c.m_system = nullptr;
}

void PhysicsSystem::addBody(Rigidbody& b) {
    b.m_system = this;
    m_bodies.push_back(&b);
    b.m_pending = true;
    m_pendingBodies.push_back(&b);
    // Colliders already built below it become part of it.
    markSubtreePending(b.entity());
}

void PhysicsSystem::removeBody(Rigidbody& b) {
    // The server destroys the body's colliders with it; they are rebuilt at
    // the next push, as static colliders or on the next body up.
    for (Collider* c : b.m_attached) {
        unmapSlot(m_bySlot, c->m_id, c);
        unwatch(*c);
        c->m_id = {};
        c->m_body = nullptr;
        if (!c->m_pending) {
            c->m_pending = true;
            m_pending.push_back(c);
        }
    }
    b.m_attached.clear();
    if (b.m_id.valid() && m_server.isValid(b.m_id)) m_server.destroyBody(b.m_id);
    unmapSlot(m_bodyBySlot, b.m_id, &b);
    b.m_id = {};
    eraseValue(m_bodies, &b);
    if (b.m_pending) eraseValue(m_pendingBodies, &b);
    b.m_pending = false;
    b.m_system = nullptr;
}

void PhysicsSystem::markSubtreePending(Entity& e) {
    for (Collider* c : e.getComponents<Collider>())
        if (c->m_system == this && !c->m_pending && !c->m_isController) {
            c->m_pending = true;
            m_pending.push_back(c);
        }
    for (Entity* child : e.children()) markSubtreePending(*child);
}

void PhysicsSystem::addJoint(Joint& j) {
    if (j.m_system == this) return;
    j.m_system = this;
    m_joints.push_back(&j);
}

void PhysicsSystem::removeJoint(Joint& j) {
    if (j.m_id.valid() && m_server.isValid(j.m_id)) m_server.destroyJoint(j.m_id);
    j.m_id = {};
    eraseValue(m_joints, &j);
    j.m_system = nullptr;
}

// Joints wait for both their bodies; a rebuilt body took its joints along
// (the server destroys them with it), so they are built again here.
void PhysicsSystem::buildJoints() {
    for (Joint* j : m_joints) {
        if (j->m_id.valid() && m_server.isValid(j->m_id)) continue;
        j->m_id = {};
        Rigidbody* a = j->entity().getComponent<Rigidbody>();
        if (!a || !a->m_id.valid()) continue;
        JointDesc d;
        if (Rigidbody* b = j->connectedBody.get()) {
            if (!b->m_id.valid() || b == a) continue;
            d.bodyB = b->m_id;
        }
        d.bodyA = a->m_id;
        const Transform& t = j->transform();
        d.anchor = t.transformPoint(j->anchor);
        d.axis = t.rotation() * j->axis;
        if (j->kind == "hinge") d.type = JointType::Hinge;
        else if (j->kind == "cone") d.type = JointType::ConeTwist;
        else if (j->kind == "fixed") d.type = JointType::Fixed;
        else d.type = JointType::Ball;
        d.lowerDegrees = j->lowerLimit;
        d.upperDegrees = j->upperLimit;
        d.swingDegrees = j->swingLimit;
        d.twistDegrees = j->twistLimit;
        d.collideConnected = j->enableCollision;
        j->m_id = m_server.createJoint(d);
    }
}

void PhysicsSystem::colliderSwitched(Collider& c, bool on) {
    // Not built yet: the build reads the flag.
    if (c.m_id.valid()) m_server.setColliderEnabled(c.m_id, on);
}

void PhysicsSystem::controllerIgnores(CharacterController& cc, Collider& other, bool ignore) {
    syncTransforms();
    if (cc.m_controller.valid() && other.m_id.valid())
        m_server.setControllerIgnores(cc.m_controller, other.m_id, ignore);
}

Collider* PhysicsSystem::colliderFor(ColliderId id) const {
    if (!id.valid() || id.index >= m_bySlot.size()) return nullptr;
    Collider* c = m_bySlot[id.index];
    return c && c->m_id == id ? c : nullptr;
}

Rigidbody* PhysicsSystem::rigidbodyFor(BodyId id) const {
    if (!id.valid() || id.index >= m_bodyBySlot.size()) return nullptr;
    Rigidbody* b = m_bodyBySlot[id.index];
    return b && b->m_id == id ? b : nullptr;
}

// --- building --------------------------------------------------------------------

Rigidbody* PhysicsSystem::owningBody(const Collider& c) const {
    for (const Entity* e = &c.entity(); e; e = e->parent())
        if (Rigidbody* b = e->getComponent<Rigidbody>()) return b->m_system == this ? b : nullptr;
    return nullptr;
}

void PhysicsSystem::buildPending() {
    if (m_pendingBodies.empty() && m_pending.empty()) return;
    // Bodies first, so that colliders attach to them in the same pass.
    std::vector<Rigidbody*> bodies;
    bodies.swap(m_pendingBodies);
    for (Rigidbody* b : bodies) {
        b->m_pending = false;
        buildBody(*b);
    }
    std::vector<Collider*> colliders;
    colliders.swap(m_pending);
    for (Collider* c : colliders) {
        c->m_pending = false;
        if (c->m_isController) {
            auto& cc = static_cast<CharacterController&>(*c);
            if (!cc.m_controller.valid()) buildController(cc);
        } else if (!c->m_id.valid() || owningBody(*c) != c->m_body) {
            buildCollider(*c);
        }
    }
}

void PhysicsSystem::buildBody(Rigidbody& b) {
    if (b.m_id.valid()) return;
    BodyDesc d;
    d.pose = worldPose(b.transform());
    d.mass = b.mass;
    d.kinematic = b.isKinematic;
    d.useGravity = b.useGravity;
    d.velocity = b.velocity;
    d.userId = b.entity().id();
    b.m_id = m_server.createBody(d);
    if (!b.m_id.valid()) {
        log::warn("physics: ", b.entity().path(), ": Rigidbody could not be created");
        return;
    }
    mapSlot(m_bodyBySlot, b.m_id, &b);
    if (b.angularVelocity.sqrMagnitude() > 0 && !b.isKinematic)
        m_server.setBodyAngularVelocity(b.m_id, b.angularVelocity);
    b.m_seenVersion = b.transform().version();
    b.m_appliedPose = d.pose;
    b.m_appliedMass = b.mass;
    b.m_appliedKinematic = b.isKinematic;
    b.m_appliedGravity = b.useGravity;
    b.m_appliedVelocity = b.velocity;
    b.m_appliedAngular = b.angularVelocity;
}

void PhysicsSystem::releaseCollider(Collider& c) {
    if (c.m_isController) {
        auto& cc = static_cast<CharacterController&>(c);
        if (cc.m_controller.valid() && m_server.isValid(cc.m_controller)) m_server.destroyController(cc.m_controller);
        cc.m_controller = {};
    } else if (c.m_id.valid() && m_server.isValid(c.m_id)) {
        m_server.destroyCollider(c.m_id);
    }
    unmapSlot(m_bySlot, c.m_id, &c);
    unwatch(c);
    c.m_id = {};
    if (c.m_body) eraseValue(c.m_body->m_attached, &c);
    c.m_body = nullptr;
}

void PhysicsSystem::buildCollider(Collider& c) {
    releaseCollider(c);
    Rigidbody* owner = owningBody(c);
    if (owner && !owner->m_id.valid()) buildBody(*owner);
    if (owner && !owner->m_id.valid()) owner = nullptr;

    const Transform& t = c.transform();
    ColliderDesc d;
    d.shape = c.shape();
    d.scale = t.lossyScale();
    d.userId = c.entity().id();
    d.layer = uint32_t(c.entity().layer());
    d.trigger = c.isTrigger;
    d.enabled = c.isActiveAndEnabled();
    if (owner) {
        d.body = owner->m_id;
        d.pose = relativePose(c, *owner);
    } else {
        d.pose = worldPose(t);
    }
    c.m_id = m_server.createCollider(d);
    if (!c.m_id.valid()) {
        log::warn("physics: ", c.entity().path(), ": ", c.typeName(), " could not be created");
        return;
    }
    mapSlot(m_bySlot, c.m_id, &c);
    c.m_body = owner;
    if (owner) owner->m_attached.push_back(&c);
    watch(c);
    c.m_appliedPose = d.pose;
    c.m_appliedScale = d.scale;
    c.m_appliedLayer = c.entity().layer();
    c.m_appliedTrigger = c.isTrigger;
    c.m_appliedShape = c.shapeKey();
    c.m_shapeClass = c.shapeClass();
    // A rebuilt collider has a new handle: controllers told to ignore it
    // must hear of it again.
    for (CharacterController* cc : m_controllers)
        if (cc->m_controller.valid() && std::find(cc->m_ignored.begin(), cc->m_ignored.end(), &c) != cc->m_ignored.end())
            m_server.setControllerIgnores(cc->m_controller, c.m_id, true);
}

void PhysicsSystem::buildController(CharacterController& cc) {
    const Transform& t = cc.transform();
    CharacterControllerDesc d;
    d.position = t.position();
    d.center = cc.center;
    d.radius = cc.radius;
    d.height = cc.height;
    d.slopeLimit = cc.slopeLimit;
    d.stepOffset = cc.stepOffset;
    d.skinWidth = cc.skinWidth;
    d.userId = cc.entity().id();
    d.layer = uint32_t(cc.entity().layer());
    cc.m_controller = m_server.createController(d);
    if (!cc.m_controller.valid()) {
        log::warn("physics: ", cc.entity().path(), ": CharacterController could not be created");
        return;
    }
    cc.m_id = m_server.controllerCollider(cc.m_controller);
    mapSlot(m_bySlot, cc.m_id, static_cast<Collider*>(&cc));
    if (!cc.isActiveAndEnabled()) m_server.setColliderEnabled(cc.m_id, false);
    watch(cc);
    cc.m_appliedPosition = d.position;
    cc.m_appliedLayer = cc.entity().layer();
    cc.m_appliedShape = cc.shapeKey();
    for (const Handle<Collider>& h : cc.m_ignored)
        if (Collider* other = h.get(); other && other->m_id.valid())
            m_server.setControllerIgnores(cc.m_controller, other->m_id, true);
}

// --- pushing gameplay changes ----------------------------------------------------------

void PhysicsSystem::syncTransforms() {
    buildPending();
    // Most queries come when nothing has moved since the last one.
    if (Transform::latestVersion() == m_syncedVersion) return;
    for (Rigidbody* b : m_bodies) {
        const Transform& t = b->transform();
        if (t.version() == b->m_seenVersion || !b->m_id.valid()) continue;
        b->m_seenVersion = t.version();
        Pose p = worldPose(t);
        if (samePose(p, b->m_appliedPose)) continue;
        m_server.setBodyPose(b->m_id, p);
        b->m_appliedPose = p;
    }
    // The colliders whose transforms moved, in watch-list order (the server
    // sees the same sequence of changes as a walk of the whole list would).
    m_world.takeMovedTransforms(m_moved);
    m_dirtyWatch.clear();
    for (const Transform* t : m_moved)
        if (auto it = m_watchers.find(t); it != m_watchers.end())
            for (const Collider* c : it->second) m_dirtyWatch.push_back(c->m_watch);
    std::sort(m_dirtyWatch.begin(), m_dirtyWatch.end());
    const uint64_t edits = m_watchEdits;
    for (uint32_t i : m_dirtyWatch) {
        if (m_watchEdits != edits) break;
        const Watch& w = m_watch[i];
        if (w.transform->version() != w.seen) pushCollider(*w.collider);
    }
    // A push rebuilt a collider (a reparenting), which moves entries of the
    // list: walk it all. Index loop; an entry moved in behind is checked again.
    if (m_watchEdits != edits) {
        for (size_t i = 0; i < m_watch.size(); ++i) {
            const Watch& w = m_watch[i];
            if (w.transform->version() == w.seen) continue;
            Collider* c = w.collider;
            pushCollider(*c);
            if (i < m_watch.size() && m_watch[i].collider != c) --i;
        }
    }
    m_syncedVersion = Transform::latestVersion();
}

void PhysicsSystem::watch(Collider& c) {
    c.m_watch = uint32_t(m_watch.size());
    m_watch.push_back({&c.transform(), c.transform().version(), &c});
    m_watchers[&c.transform()].push_back(&c);
    ++m_watchEdits;
}

void PhysicsSystem::unwatch(Collider& c) {
    if (c.m_watch >= m_watch.size()) return;
    ++m_watchEdits;
    if (auto it = m_watchers.find(&c.transform()); it != m_watchers.end()) {
        std::erase(it->second, &c);
        if (it->second.empty()) m_watchers.erase(it);
    }
    m_watch[c.m_watch] = m_watch.back();
    m_watch[c.m_watch].collider->m_watch = c.m_watch;
    m_watch.pop_back();
    c.m_watch = 0xFFFFFFFFu;
}

void PhysicsSystem::markSeen(Collider& c) {
    if (c.m_watch < m_watch.size()) m_watch[c.m_watch].seen = c.transform().version();
}

void PhysicsSystem::pushCollider(Collider& c) {
    const Transform& t = c.transform();
    markSeen(c);
    if (c.m_isController) {
        auto& cc = static_cast<CharacterController&>(c);
        Vec3 p = t.position();
        if (p == cc.m_appliedPosition) return;
        m_server.setControllerPosition(cc.m_controller, p);
        cc.m_appliedPosition = p;
        return;
    }
    // A parent change may move it onto another body, or off one.
    Rigidbody* owner = owningBody(c);
    if (owner != c.m_body) {
        buildCollider(c);
        return;
    }
    Vec3 s = t.lossyScale();
    if (!(s == c.m_appliedScale)) {
        m_server.setColliderScale(c.m_id, s);
        c.m_appliedScale = s;
    }
    if (owner) {
        Pose p = relativePose(c, *owner);
        if (nearPose(p, c.m_appliedPose)) return;
        m_server.setColliderPose(c.m_id, p);
        c.m_appliedPose = p;
    } else {
        Pose p = worldPose(t);
        if (samePose(p, c.m_appliedPose)) return;
        m_server.setColliderPose(c.m_id, p);
        c.m_appliedPose = p;
    }
}

// Field changes that only matter to the simulation: applied once per step.
void PhysicsSystem::syncState() {
    for (Rigidbody* b : m_bodies) {
        if (!b->m_id.valid()) continue;
        if (b->mass != b->m_appliedMass) {
            m_server.setBodyMass(b->m_id, b->mass);
            b->m_appliedMass = b->mass;
        }
        if (b->useGravity != b->m_appliedGravity) {
            m_server.setBodyUseGravity(b->m_id, b->useGravity);
            b->m_appliedGravity = b->useGravity;
        }
        if (b->isKinematic != b->m_appliedKinematic) {
            m_server.setBodyKinematic(b->m_id, b->isKinematic);
            b->m_appliedKinematic = b->isKinematic;
            if (!b->isKinematic) {
                // Released from a kinematic hold (a dropped item, a falling
                // camera): it starts from the body's own velocity fields, not
                // from the speed of its last kinematic jump into a hand.
                m_server.setBodyVelocity(b->m_id, b->velocity);
                m_server.setBodyAngularVelocity(b->m_id, b->angularVelocity);
            }
        }
        if (!b->isKinematic) {
            if (!(b->velocity == b->m_appliedVelocity)) m_server.setBodyVelocity(b->m_id, b->velocity);
            if (!(b->angularVelocity == b->m_appliedAngular))
                m_server.setBodyAngularVelocity(b->m_id, b->angularVelocity);
        }
        b->m_appliedVelocity = b->velocity;
        b->m_appliedAngular = b->angularVelocity;
    }
    // Built colliders read their entity's layer when built: only a layer set
    // since the last step can differ from the one applied.
    const bool layersEdited = Entity::layerEdits() != m_layerEdits;
    m_layerEdits = Entity::layerEdits();
    for (Collider* c : m_colliders) {
        if (!c->m_id.valid()) continue;
        if (int layer = layersEdited ? c->entity().layer() : c->m_appliedLayer; layer != c->m_appliedLayer) {
            m_server.setColliderLayer(c->m_id, uint32_t(layer));
            c->m_appliedLayer = layer;
        }
        if (c->m_isController) {
            static_cast<CharacterController*>(c)->applyLive();
            continue;
        }
        if (c->isTrigger != c->m_appliedTrigger) {
            m_server.setColliderTrigger(c->m_id, c->isTrigger);
            c->m_appliedTrigger = c->isTrigger;
        }
        if (c->shapeChanged()) {
            m_server.setColliderShape(c->m_id, c->shape());
            c->m_appliedShape = c->shapeKey();
        }
    }
}

void PhysicsSystem::writeBack() {
    // Parents first: writing a body's pose moves the bodies below it (the
    // bones of a rag doll), whose own poses are written after.
    auto updates = m_server.poseUpdates();
    m_writeOrder.assign(updates.begin(), updates.end());
    if (m_writeOrder.size() > 1) {
        auto depth = [this](const BodyPoseUpdate& u) {
            int d = 0;
            if (Rigidbody* b = rigidbodyFor(u.body))
                for (const Entity* e = b->entity().parent(); e; e = e->parent()) ++d;
            return d;
        };
        std::stable_sort(m_writeOrder.begin(), m_writeOrder.end(),
                         [&](const BodyPoseUpdate& x, const BodyPoseUpdate& y) { return depth(x) < depth(y); });
    }
    for (const BodyPoseUpdate& u : m_writeOrder) {
        Rigidbody* b = rigidbodyFor(u.body);
        // A body destroyed this frame no longer moves its entity.
        if (!b || b->destroyed()) continue;
        Transform& t = b->transform();
        t.setPositionAndRotation(u.pose.position, u.pose.rotation);
        b->m_seenVersion = t.version();
        b->m_appliedPose = u.pose;
        b->velocity = b->m_appliedVelocity = m_server.bodyVelocity(b->m_id);
        b->angularVelocity = b->m_appliedAngular = m_server.bodyAngularVelocity(b->m_id);
        // Its own colliders moved with it; their relative poses still hold.
        for (Collider* c : b->m_attached) markSeen(*c);
    }
}

// --- the step ----------------------------------------------------------------------

void PhysicsSystem::physicsStep(float) {
    syncTransforms();
    syncState();
    buildJoints();
    m_server.step();
    writeBack();
    auto events = m_server.triggerEvents();
    m_events.assign(events.begin(), events.end());
}

void PhysicsSystem::physicsCallbacks() {
    // Handlers may switch colliders off, destroy objects or cast rays; the
    // events were copied at the step and each side is re-checked per event.
    for (const TriggerEvent& ev : m_events) {
        Collider* a = colliderFor(ev.trigger);
        Collider* b = colliderFor(ev.other);
        if (!a || !b) continue;
        deliver(ev.type, *a, *b);
        deliver(ev.type, *b, *a);
    }
    m_events.clear();
}

void PhysicsSystem::deliver(TriggerEventType type, Collider& self, Collider& other) {
    // A side switched off by an earlier handler of this batch hears nothing
    // more, as if the pair had ended silently at the step.
    if (!self.isActiveAndEnabled() || !other.isActiveAndEnabled()) return;
    // Most Stay events go to entities where no component listens (walls in a
    // sensor's reach): while the entity's components stand, they are skipped.
    const bool stay = type == TriggerEventType::Stay;
    if (stay && self.m_stayQuietAt == m_world.structureVersion()) return;
    Entity& e = self.entity();
    // Index loop: handlers may add components.
    for (size_t i = 0; i < e.components().size(); ++i) {
        if (!e.activeInHierarchy() || e.destroyed() || other.destroyed()) return;
        Component& c = *e.components()[i];
        if (c.destroyed()) continue;
        switch (type) {
        case TriggerEventType::Enter: c.onTriggerEnter(other); break;
        case TriggerEventType::Stay: c.onTriggerStay(other); break;
        case TriggerEventType::Exit: c.onTriggerExit(other); break;
        }
    }
    if (!stay) return;
    for (const auto& c : e.components())
        if (!c->destroyed() && !c->quietOnStay()) return;
    self.m_stayQuietAt = m_world.structureVersion();
}

// --- queries -------------------------------------------------------------------------

RayHit PhysicsSystem::toRayHit(const RaycastHit& h) const {
    RayHit out;
    out.collider = colliderFor(h.collider);
    out.entity = out.collider ? &out.collider->entity() : m_world.entityById(h.userId);
    out.rigidbody = out.collider ? out.collider->attachedRigidbody() : rigidbodyFor(h.body);
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return out;
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& out) {
    syncTransforms();
    auto h = m_server.raycast(origin, direction, maxDistance, layerMask);
    if (!h) return false;
    out = toRayHit(*h);
    return true;
}

size_t PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                 std::vector<RayHit>& out) {
    syncTransforms();
    out.clear();
    m_server.raycastAll(origin, direction, maxDistance, layerMask, m_hits);
    for (const RaycastHit& h : m_hits) out.push_back(toRayHit(h));
    return out.size();
}

}  // namespace ah
