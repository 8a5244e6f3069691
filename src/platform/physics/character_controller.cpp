// Character controller: an upright capsule moved by sweeps, not by the solver.
//
// Bullet's own kinematic character controller works through the step (walk
// direction per tick, ghost pair caches refreshed by the broadphase), which
// would make move() answer late and isGrounded lag a step behind. Gameplay
// moves the player in Update and reads isGrounded right away, so move() sweeps
// and slides the capsule itself with convexSweepTest: the result is final when
// the call returns and depends only on the geometry as it is now.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"

namespace ah {

namespace {

constexpr int kMaxSlideIterations = 5;
constexpr int kMaxRecoveryIterations = 4;
constexpr btScalar kMinMove = 1e-6f;

struct ControllerRules {
    const PhysicsWorld::Impl& impl;
    const ControllerSlot& ctrl;
    const btCollisionObject* self;

    bool ignores(uint32_t slot) const {
        if (slot == kNoSlot) return true;
        const ColliderSlot& c = impl.colliders[slot];
        if (c.trigger) return true;
        for (ColliderId id : ctrl.ignored)
            if (id.index == slot && id.generation == c.generation) return true;
        return false;
    }
    bool objectMayBlock(const btCollisionObject* o) const {
        if (o == self) return false;
        int s = o->getUserIndex();
        return s < 0 || !ignores(uint32_t(s));  // compounds are judged per child
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    ControllerRules rules;
    btVector3 direction;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    SweepCallback(const ControllerRules& r, const btVector3& dir) : rules(r), direction(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return rules.objectMayBlock(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (rules.ignores(rules.impl.slotOf(r.m_hitCollisionObject, child))) return m_closestHitFraction;
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are leaving or sliding along do not block.
        if (n.dot(direction) >= -1e-6f) return m_closestHitFraction;
        normal = n.normalized();
        point = r.m_hitPointLocal;  // world space for sweeps, despite the name
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    ControllerRules rules;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    explicit PenetrationCallback(const ControllerRules& r) : rules(r) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return rules.objectMayBlock(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        btScalar d = cp.getDistance();
        if (d >= 0 || -d <= deepest) return 0;
        bool selfIsA = w0->getCollisionObject() == rules.self;
        const btCollisionObjectWrapper* other = selfIsA ? w1 : w0;
        if (rules.ignores(rules.impl.slotOf(other, selfIsA ? index1 : index0))) return 0;
        btVector3 dir = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // Never push down: standing up under a low ceiling must not sink the
        // capsule into the floor. The ceiling overlap is left as it is.
        if (dir.y() < -0.7f) return 0;
        deepest = -d;
        push = dir * -d;
        return 0;
    }
};

struct Sweep {
    bool hit = false;
    btScalar distance = 0;  // along the motion, to first contact
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};  // contact point, world
};

// Straight-down probe under the controller's rules, for the true face under an edge.
struct ProbeCallback : btCollisionWorld::RayResultCallback {
    ControllerRules rules;
    btVector3 normal{0, 0, 0};
    explicit ProbeCallback(const ControllerRules& r) : rules(r) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return rules.objectMayBlock(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (rules.ignores(rules.impl.slotOf(r.m_collisionObject, child))) return m_closestHitFraction;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        normal.safeNormalize();
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

}  // namespace

// Sweeps the controller's capsule, centred at `from`, along `motion`.
static Sweep sweepCapsule(const PhysicsWorld::Impl& impl, const ControllerSlot& ctrl,
                          const btCollisionObject* self, const btConvexShape* shape,
                          const btVector3& from, const btVector3& motion) {
    Sweep result;
    btScalar len = motion.length();
    if (len < kMinMove) return result;
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + motion);
    SweepCallback cb(ControllerRules{impl, ctrl, self}, motion / len);
    impl.world.convexSweepTest(shape, a, b, cb);
    if (cb.m_closestHitFraction < 1) {
        result.hit = true;
        result.distance = cb.m_closestHitFraction * len;
        result.normal = cb.normal;
        result.point = cb.point;
    }
    return result;
}

namespace {

struct MoveContext {
    const PhysicsWorld::Impl& impl;
    const ControllerSlot& ctrl;
    const btCollisionObject* self;
    const btConvexShape* shape;
    btScalar cosSlope;

    Sweep sweep(const btVector3& from, const btVector3& motion) const {
        return sweepCapsule(impl, ctrl, self, shape, from, motion);
    }
    bool walkable(const btVector3& n) const { return n.y() > cosSlope; }

    // Whether the ground the capsule landed on is walkable. Landing on a
    // ledge's edge gives a rounded normal, so an edge is judged by the face just
    // beyond it, found by a short probe straight down.
    bool walkableLanding(const Sweep& down, const btVector3& direction) const {
        if (walkable(down.normal)) return true;
        btVector3 from = down.point + direction * 0.02f + btVector3(0, 0.05f, 0);
        btVector3 to = from - btVector3(0, 0.1f, 0);
        ProbeCallback cb(ControllerRules{impl, ctrl, self});
        impl.world.rayTest(from, to, cb);
        return cb.hasHit() && walkable(cb.normal);
    }

    // Up by the step offset, across, and down again onto walkable ground.
    // Returns false (and leaves `pos`) unless that climbs onto something; on
    // success `horizontal` keeps the part of the motion not yet made.
    bool tryStep(btVector3& pos, btVector3& horizontal) const {
        const btScalar skin = ctrl.skinWidth;
        Sweep up = sweep(pos, btVector3(0, ctrl.stepOffset, 0));
        btScalar rise = up.hit ? std::max<btScalar>(up.distance - skin, 0) : ctrl.stepOffset;
        if (rise <= skin) return false;
        btVector3 p = pos + btVector3(0, rise, 0);
        Sweep across = sweep(p, horizontal);
        btScalar hlen = horizontal.length();
        btScalar gained = across.hit ? std::max<btScalar>(across.distance - skin, 0) : hlen;
        if (gained < 1e-3f) return false;
        p += horizontal * (gained / hlen);
        Sweep down = sweep(p, btVector3(0, -(rise + skin), 0));
        if (!down.hit || !walkableLanding(down, horizontal / hlen)) return false;
        btVector3 landed = p + btVector3(0, -down.distance + skin, 0);
        if (landed.y() - pos.y() < skin) return false;  // no higher than before: not a step
        pos = landed;
        horizontal *= 1 - gained / hlen;
        return true;
    }
};

}  // namespace

ControllerId PhysicsWorld::createController(const CharacterControllerDesc& desc) {
    m->touched();
    if (!acceptFinite(isFinite(desc.position) && isFinite(desc.center), "createController")) return {};
    uint32_t ci = allocSlot(m->controllers, m->freeControllers);
    uint32_t slot = m->allocCollider();
    ControllerSlot& k = m->controllers[ci];
    k.collider = slot;
    k.position = desc.position;
    k.center = desc.center;
    k.radius = std::max(desc.radius, 1e-3f);
    k.height = std::max(desc.height, 2 * k.radius);
    k.slopeLimit = std::clamp(desc.slopeLimit, 0.0f, 90.0f);
    k.stepOffset = std::max(desc.stepOffset, 0.0f);
    k.skinWidth = std::max(desc.skinWidth, 1e-4f);

    ColliderSlot& c = m->colliders[slot];
    c.desc = ShapeDesc::capsule(k.radius, k.height, k.center);
    c.pose = {desc.position, Quat::identity()};
    c.userId = desc.userId;
    c.layer = desc.layer & 31u;
    c.controller = ci;
    m->buildShape(slot);
    m->place(slot);
    return {ci, k.generation};
}

void PhysicsWorld::destroyController(ControllerId id) {
    m->touched();
    ControllerSlot* k = m->controller(id, "destroyController");
    if (!k) return;
    m->destroyColliderSlot(k->collider);
    k->alive = false;
    m->freeControllers.push_back(id.index);
}

bool PhysicsWorld::isValid(ControllerId id) const {
    return id.valid() && id.index < m->controllers.size() && m->controllers[id.index].alive &&
           m->controllers[id.index].generation == id.generation;
}

uint8_t PhysicsWorld::move(ControllerId id, Vec3 displacement) {
    m->touched();
    ControllerSlot* k = m->controller(id, "move");
    if (!k || !acceptFinite(isFinite(displacement), "move")) return 0;
    ColliderSlot& c = m->colliders[k->collider];
    if (!c.enabled || c.placement != ColliderSlot::Placement::Object) return 0;
    btCollisionObject* self = c.object.get();
    auto* shape = static_cast<const btConvexShape*>(c.shape.get());
    MoveContext ctx{*m, *k, self, shape, std::cos(k->slopeLimit * kDegToRad)};
    const btScalar skin = k->skinWidth;
    const btVector3 offset = toBt(k->center);
    btVector3 pos = toBt(k->position) + offset;

    if (k->needsRecovery) {
        // Push out of whatever the capsule was put into (teleport, resize).
        for (int i = 0; i < kMaxRecoveryIterations; ++i) {
            self->getWorldTransform().setOrigin(pos);
            PenetrationCallback cb(ControllerRules{*m, *k, self});
            m->world.contactTest(self, cb);
            if (cb.deepest <= 0) break;
            pos += cb.push + cb.push.normalized() * skin;
        }
        k->needsRecovery = false;
    }

    const bool wasGrounded = k->grounded;
    bool grounded = false;
    uint8_t flags = kCollidedNone;
    const btVector3 wanted = toBt(displacement);

    // Two phases, as walking works: across first, then up or down. Mixing the
    // fall speed into the sideways sweep would let the fall eat the walk on
    // every ledge and slope it touches.
    const btVector3 across(wanted.x(), 0, wanted.z());
    btVector3 rest = across;
    for (int i = 0; i < kMaxSlideIterations && rest.length2() > kMinMove * kMinMove; ++i) {
        Sweep s = ctx.sweep(pos, rest);
        if (!s.hit) {
            pos += rest;
            break;
        }
        const btVector3 dir = rest.normalized();
        // Stop at contact, then keep the skin gap along the surface normal.
        pos += dir * s.distance + s.normal * skin;
        rest -= dir * s.distance;
        const btVector3& n = s.normal;
        if (ctx.walkable(n)) {
            rest -= n * rest.dot(n);  // walk up the ramp
        } else {
            flags |= n.y() < -0.5f ? kCollidedAbove : kCollidedSides;
            const btScalar foot = pos.y() - c.halfSegment - c.radius;
            btVector3 flat(rest.x(), 0, rest.z());
            if (k->stepOffset > 0 && wasGrounded && s.point.y() - foot <= k->stepOffset &&
                flat.length2() > 1e-8f && ctx.tryStep(pos, flat)) {
                grounded = true;
                flags |= kCollidedBelow;
                rest = flat;
                continue;
            }
            // A steep face is slid along, never climbed.
            btVector3 nh(n.x(), 0, n.z());
            if (nh.length2() < 1e-8f) break;
            nh.normalize();
            rest = flat - nh * flat.dot(nh);
        }
        if (rest.dot(across) <= 0) break;  // never bounce back (corners)
    }

    rest = btVector3(0, wanted.y(), 0);
    const btVector3 vertical = rest;
    std::optional<btVector3> onto;
    if (across.length2() > kMinMove * kMinMove) onto = across.normalized();
    for (int i = 0; i < kMaxSlideIterations && rest.length2() > kMinMove * kMinMove; ++i) {
        Sweep s = ctx.sweep(pos, rest);
        if (!s.hit) {
            pos += rest;
            break;
        }
        const btVector3 dir = rest.normalized();
        pos += dir * s.distance + s.normal * skin;
        rest -= dir * s.distance;
        const btVector3& n = s.normal;
        // Coming down on an edge while walking onto it (the top of a step just
        // climbed) stands on it, as on the face beyond; sliding down the edge's
        // rounded normal would undo the step every frame.
        if (ctx.walkable(n) || (onto && dir.y() < 0 && ctx.walkableLanding(s, *onto))) {  // only reachable moving down
            grounded = true;
            flags |= kCollidedBelow;
            break;
        }
        if (n.y() < -0.5f) {
            flags |= kCollidedAbove;
            break;
        }
        // Falling onto a steep face slides down it.
        flags |= kCollidedSides;
        rest -= n * rest.dot(n);
        if (rest.dot(vertical) <= 0) break;
    }

    k->position = fromBt(pos - offset);
    k->grounded = grounded;
    k->flags = flags;
    c.pose.position = k->position;
    m->syncObjectTransform(k->collider);
    return flags;
}

bool PhysicsWorld::isGrounded(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "isGrounded");
    return k && k->grounded;
}

uint8_t PhysicsWorld::collisionFlags(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "collisionFlags");
    return k ? k->flags : 0;
}

Vec3 PhysicsWorld::controllerPosition(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "controllerPosition");
    return k ? k->position : Vec3{};
}

void PhysicsWorld::setControllerPosition(ControllerId id, Vec3 position) {
    m->touched();
    ControllerSlot* k = m->controller(id, "setControllerPosition");
    if (!k || !acceptFinite(isFinite(position), "setControllerPosition")) return;
    k->position = position;
    k->needsRecovery = true;
    m->colliders[k->collider].pose.position = position;
    m->syncObjectTransform(k->collider);
}

// Resizes the capsule in place: the crouch blend calls this every frame, and
// rebuilding the shape each time would allocate.
static void resizeCapsule(PhysicsWorld::Impl& impl, ControllerSlot& k) {
    ColliderSlot& c = impl.colliders[k.collider];
    k.height = std::max(k.height, 2 * k.radius);
    c.desc.radius = k.radius;
    c.desc.height = k.height;
    c.desc.center = k.center;
    c.radius = k.radius;
    c.halfSegment = k.height * 0.5f - k.radius;
    c.shapeOffset.setOrigin(toBt(k.center));
    auto* capsule = static_cast<btCapsuleShape*>(c.shape.get());
    capsule->setImplicitShapeDimensions(btVector3(c.radius, c.halfSegment, c.radius));
    capsule->setMargin(c.radius);
    impl.shapesChanged();
    if (c.placement == ColliderSlot::Placement::Object)
        impl.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(),
                                                                       &impl.dispatcher);
    impl.syncObjectTransform(k.collider);
    k.needsRecovery = true;
}

float PhysicsWorld::controllerHeight(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "controllerHeight");
    return k ? k->height : 0;
}

void PhysicsWorld::setControllerHeight(ControllerId id, float height) {
    m->touched();
    ControllerSlot* k = m->controller(id, "setControllerHeight");
    if (!k || !(height > 0) || height == k->height) return;
    k->height = height;
    resizeCapsule(*m, *k);
}

Vec3 PhysicsWorld::controllerCenter(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "controllerCenter");
    return k ? k->center : Vec3{};
}

void PhysicsWorld::setControllerCenter(ControllerId id, Vec3 center) {
    m->touched();
    ControllerSlot* k = m->controller(id, "setControllerCenter");
    if (!k || center == k->center || !acceptFinite(isFinite(center), "setControllerCenter")) return;
    k->center = center;
    resizeCapsule(*m, *k);
}

float PhysicsWorld::controllerRadius(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "controllerRadius");
    return k ? k->radius : 0;
}

void PhysicsWorld::setControllerRadius(ControllerId id, float radius) {
    m->touched();
    ControllerSlot* k = m->controller(id, "setControllerRadius");
    if (!k || !(radius > 0) || radius == k->radius) return;
    k->radius = radius;
    resizeCapsule(*m, *k);
}

ColliderId PhysicsWorld::controllerCollider(ControllerId id) const {
    const ControllerSlot* k = m->controller(id, "controllerCollider");
    return k ? m->colliderId(k->collider) : ColliderId{};
}

void PhysicsWorld::setControllerIgnores(ControllerId id, ColliderId collider, bool ignore) {
    m->touched();
    ControllerSlot* k = m->controller(id, "setControllerIgnores");
    if (!k) return;
    std::erase(k->ignored, collider);
    if (ignore) k->ignored.push_back(collider);
}

}  // namespace ah
