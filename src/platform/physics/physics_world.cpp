#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"

namespace ah {

namespace {

constexpr float kMinDimension = 1e-3f;

float positiveOr(float v, float fallback, const char* what, uint64_t userId) {
    if (std::isfinite(v) && v > 0) return v;
    log::warn("physics: collider of object ", userId, " has ", what, " ", v, "; using ", fallback);
    return fallback;
}

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

// --- Impl housekeeping ---------------------------------------------------------

namespace {
// The step's contacts are only there to push bodies apart. A pair that can
// make no contact force (a trigger, or two objects neither of which moves
// under forces: doors' kinematic leaves, walls) is left out of the narrow
// phase; triggers find their pairs after the step (computeTriggerPairs).
void contactNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!dispatcher.needsResponse(a, b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
}  // namespace

// --- SteppedWorld ------------------------------------------------------------------

SteppedWorld::SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Bullet made its own manager (aligned, placed); ours replaces it.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &m_islands;
    m_ownsIslandManager = false;
}

SteppedWorld::~SteppedWorld() = default;

bool SteppedWorld::islanders(const std::vector<std::pair<int, btCollisionObject*>>*& out) {
    if (m_islandsStale) return false;
    if (m_moversStale) refreshMovers();
    out = &m_islanders;
    return true;
}

// What Bullet's passes do, restricted to the dynamic objects; the others
// already hold what the passes would write again (see SteppedIslands).
void SteppedIslands::updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) {
    const std::vector<std::pair<int, btCollisionObject*>>* dynamic = nullptr;
    m_narrow = m_world.islanders(dynamic);
    if (!m_narrow) {
        btSimulationIslandManager::updateActivationState(colWorld, dispatcher);
        return;
    }
    int index = 0;
    for (const auto& [place, o] : *dynamic) {
        o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1));
    }
    initUnionFind(index);
    // Only pairs of two dynamic objects unite islands.
    if (index > 0) findUnions(dispatcher, colWorld);
}

void SteppedIslands::storeIslandActivationState(btCollisionWorld* colWorld) {
    if (!m_narrow) {
        btSimulationIslandManager::storeIslandActivationState(colWorld);
        m_world.islandsWalked();
        return;
    }
    const std::vector<std::pair<int, btCollisionObject*>>* dynamic = nullptr;
    m_world.islanders(dynamic);
    int index = 0;
    for (const auto& [place, o] : *dynamic) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = place;
        o->setCompanionId(-1);
        ++index;
    }
}

void SteppedWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    if (m_moversStale) refreshMovers();
    for (btCollisionObject* o : m_movers)
        if (o->isActive()) updateSingleAabb(o);
}

void SteppedWorld::saveKinematicState(btScalar timeStep) {
    // A save at rest sets velocities that depend on the step length.
    const bool sameStep = timeStep == m_savedStep;
    m_savedStep = timeStep;
    if (m_moversStale) refreshMovers();
    for (btRigidBody* b : m_kinematicBodies) {
        if (b->getActivationState() == ISLAND_SLEEPING) continue;
        const int revision = b->getUpdateRevisionInternal();
        const bool atRest = std::memcmp(&b->getWorldTransform(), &b->getInterpolationWorldTransform(),
                                        sizeof(btTransform)) == 0;
        if (sameStep && atRest && b->getUserIndex3() == revision) continue;
        b->saveKinematicState(timeStep);
        // Saving bumps no revision; any later setter does.
        b->setUserIndex3(atRest ? revision : revision - 1);
    }
}

// Kinematic bodies carry the static flag too (a body of no mass is static to
// Bullet): only a static object that is not kinematic stays put.
void SteppedWorld::refreshMovers() {
    m_movers.clear();
    m_kinematicBodies.clear();
    m_islanders.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isStaticOrKinematicObject()) m_islanders.emplace_back(i, o);
        if (o->isStaticObject() && !o->isKinematicObject()) continue;
        m_movers.push_back(o);
        if (btRigidBody* b = btRigidBody::upcast(o); b && b->isKinematicObject()) m_kinematicBodies.push_back(b);
    }
    m_moversStale = false;
}

PhysicsWorld::Impl::Impl(const PhysicsConfig& c) : config(c) {
    dispatcher.setNearCallback(contactNearCallback);
    world.setGravity(toBt(config.gravity));
    // Static objects never move unless we move them, and then we update their
    // bounds ourselves; refreshing hundreds of them every step is wasted work.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet must not hold objects we are about to free.
    for (auto& j : joints)
        if (j.inWorld) world.removeConstraint(j.constraint.get());
    auto& objects = world.getCollisionObjectArray();
    while (objects.size() > 0) world.removeCollisionObject(objects[objects.size() - 1]);
}

ColliderSlot* PhysicsWorld::Impl::collider(ColliderId id, const char* what) {
    return lookup(colliders, id, "collider", what);
}
const ColliderSlot* PhysicsWorld::Impl::collider(ColliderId id, const char* what) const {
    return lookup(const_cast<std::vector<ColliderSlot>&>(colliders), id, "collider", what);
}
BodySlot* PhysicsWorld::Impl::body(BodyId id, const char* what) {
    return lookup(bodies, id, "body", what);
}
const BodySlot* PhysicsWorld::Impl::body(BodyId id, const char* what) const {
    return lookup(const_cast<std::vector<BodySlot>&>(bodies), id, "body", what);
}
ControllerSlot* PhysicsWorld::Impl::controller(ControllerId id, const char* what) {
    return lookup(controllers, id, "controller", what);
}
const ControllerSlot* PhysicsWorld::Impl::controller(ControllerId id, const char* what) const {
    return lookup(const_cast<std::vector<ControllerSlot>&>(controllers), id, "controller", what);
}

uint32_t PhysicsWorld::Impl::allocCollider() { return allocSlot(colliders, freeColliders); }

// --- Shapes and placement --------------------------------------------------------

void PhysicsWorld::Impl::buildShape(uint32_t slot) {
    shapesChanged();
    ColliderSlot& c = colliders[slot];
    c.shape.reset();
    c.meshArray.reset();
    c.meshVertices.clear();
    c.meshIndices.clear();

    const Vec3 s = c.scale;
    const ShapeDesc& d = c.desc;
    c.shapeOffset = btTransform(btQuaternion::getIdentity(), toBt(scale(d.center, s)));
    switch (d.type) {
    case ShapeType::Box: {
        Vec3 size{positiveOr(d.size.x, 1, "box size x", c.userId),
                  positiveOr(d.size.y, 1, "box size y", c.userId),
                  positiveOr(d.size.z, 1, "box size z", c.userId)};
        c.halfExtents = btVector3(std::max(std::fabs(size.x * s.x) * 0.5f, kMinDimension),
                                  std::max(std::fabs(size.y * s.y) * 0.5f, kMinDimension),
                                  std::max(std::fabs(size.z * s.z) * 0.5f, kMinDimension));
        c.shape = std::make_unique<btBoxShape>(c.halfExtents);
        break;
    }
    case ShapeType::Sphere: {
        float r = positiveOr(d.radius, 0.5f, "sphere radius", c.userId);
        c.radius = std::max(r * std::max(maxAbs(s.x, s.y), std::fabs(s.z)), kMinDimension);
        c.shape = std::make_unique<btSphereShape>(c.radius);
        break;
    }
    case ShapeType::Capsule: {
        float r = positiveOr(d.radius, 0.5f, "capsule radius", c.userId);
        float h = positiveOr(d.height, 2.0f, "capsule height", c.userId);
        c.radius = std::max(r * maxAbs(s.x, s.z), kMinDimension);
        float height = std::max(h * std::fabs(s.y), 2 * c.radius);
        c.halfSegment = height * 0.5f - c.radius;
        c.shape = std::make_unique<btCapsuleShape>(c.radius, 2 * c.halfSegment);
        break;
    }
    case ShapeType::Mesh: {
        const size_t vertexCount = d.vertices.size();
        c.meshVertices.reserve(vertexCount * 3);
        for (Vec3 v : d.vertices) {
            Vec3 w = scale(v, s);
            c.meshVertices.insert(c.meshVertices.end(), {w.x, w.y, w.z});
        }
        size_t dropped = 0;
        for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
            uint32_t a = d.indices[i], b = d.indices[i + 1], e = d.indices[i + 2];
            if (a >= vertexCount || b >= vertexCount || e >= vertexCount) {
                ++dropped;
                continue;
            }
            c.meshIndices.insert(c.meshIndices.end(), {int(a), int(b), int(e)});
        }
        if (dropped || d.indices.size() % 3)
            log::warn("physics: mesh collider of object ", c.userId, " has ", dropped,
                      " triangles with indices out of range and ", d.indices.size() % 3,
                      " stray indices; they are ignored");
        if (c.meshIndices.empty()) {
            log::warn("physics: mesh collider of object ", c.userId,
                      " has no triangles; it collides with nothing");
            return;
        }
        c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            int(c.meshIndices.size() / 3), c.meshIndices.data(), int(3 * sizeof(int)),
            int(vertexCount), c.meshVertices.data(), int(3 * sizeof(btScalar)));
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
        break;
    }
    }
    c.shape->setUserIndex(int(slot));
}

btTransform PhysicsWorld::Impl::shapeTransform(uint32_t slot) const {
    const ColliderSlot& c = colliders[slot];
    if (c.placement == ColliderSlot::Placement::Object) return c.object->getWorldTransform();
    btTransform local = toBt(c.pose) * c.shapeOffset;
    if (c.body != kNoSlot) return bodies[c.body].rigid->getWorldTransform() * local;
    return local;
}

void PhysicsWorld::Impl::syncObjectTransform(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (c.placement != ColliderSlot::Placement::Object) return;
    btTransform t = toBt(c.pose) * c.shapeOffset;
    if (c.body != kNoSlot) t = bodies[c.body].rigid->getWorldTransform() * t;
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    if (c.object->getBroadphaseHandle()) world.updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::place(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (c.placement != ColliderSlot::Placement::None || !c.enabled || !c.shape) return;
    shapesChanged();

    if (c.body != kNoSlot && !c.trigger) {
        if (c.desc.type == ShapeType::Mesh) return;  // rejected at creation
        BodySlot& b = bodies[c.body];
        b.compound->addChildShape(toBt(c.pose) * c.shapeOffset, c.shape.get());
        c.placement = ColliderSlot::Placement::Compound;
        refreshBody(c.body);
        return;
    }

    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserIndex(int(slot));
    int group, mask;
    int flags = 0;
    if (c.controller != kNoSlot) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        group = kGroupController;
        mask = kMaskController;
    } else if (c.body != kNoSlot) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        group = kGroupMoving;
        mask = kMaskMoving;
    } else {
        flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.animated) {
            group = c.trigger ? kGroupAnimatedTrigger : kGroupAnimatedSolid;
            mask = c.trigger ? kMaskAnimatedTrigger : kMaskAnimatedSolid;
        } else {
            group = c.trigger ? kGroupStaticTrigger : kGroupStaticSolid;
            mask = c.trigger ? kMaskStaticTrigger : kMaskStaticSolid;
        }
    }
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    c.placement = ColliderSlot::Placement::Object;
    syncObjectTransform(slot);
    world.addCollisionObject(&o, group, mask);
    // Static objects sleep so the per-step bounds refresh skips them; moving
    // ones never do, so their bounds follow every pose we set.
    o.forceActivationState(c.body == kNoSlot && c.controller == kNoSlot ? ISLAND_SLEEPING
                                                                        : DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::unplace(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (c.placement != ColliderSlot::Placement::None) shapesChanged();
    switch (c.placement) {
    case ColliderSlot::Placement::None:
        return;
    case ColliderSlot::Placement::Object:
        wakeNeighbours(c.object.get());
        world.removeCollisionObject(c.object.get());
        break;
    case ColliderSlot::Placement::Compound:
        bodies[c.body].compound->removeChildShape(c.shape.get());
        c.placement = ColliderSlot::Placement::None;
        refreshBody(c.body);
        break;
    }
    c.placement = ColliderSlot::Placement::None;
}

void PhysicsWorld::Impl::applyBodyGravity(BodySlot& b) {
    b.rigid->setGravity(b.useGravity && !b.kinematic ? toBt(config.gravity) : btVector3(0, 0, 0));
}

// Brings the Bullet body in line with its slot: in the world while it has a
// solid child, with mass properties for its current shape and mode.
void PhysicsWorld::Impl::refreshBody(uint32_t bodySlot) {
    shapesChanged();
    BodySlot& b = bodies[bodySlot];
    btRigidBody& rb = *b.rigid;
    const bool wanted = b.compound->getNumChildShapes() > 0;
    if (b.inWorld) {
        detachJoints(bodySlot);
        world.removeRigidBody(&rb);
        b.inWorld = false;
    }
    if (!wanted) return;

    b.compound->recalculateLocalAabb();
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        b.compound->calculateLocalInertia(b.mass, inertia);
        rb.setMassProps(b.mass, inertia);
    }
    rb.updateInertiaTensor();
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    applyBodyGravity(b);
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    world.addRigidBody(&rb, kGroupMoving, kMaskMoving);
    rb.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb.activate(true);
    b.inWorld = true;
    attachJoints(bodySlot);
}

void PhysicsWorld::Impl::syncBodyTriggers(const BodySlot& b) {
    for (uint32_t s : b.colliders)
        if (colliders[s].placement == ColliderSlot::Placement::Object) syncObjectTransform(s);
}

// Bodies asleep on something that moves or vanishes must not hang in the air.
// Only dynamic bodies wake; with fewer of them than pairs, each one's pair
// with the object is looked up instead of walking every pair.
void PhysicsWorld::Impl::wakeNeighbours(btCollisionObject* object) {
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    const btAlignedObjectArray<btRigidBody*>& dynamic = world.dynamicBodies();
    if (dynamic.size() < pairs.size()) {
        for (int i = 0; i < dynamic.size(); ++i) {
            btRigidBody* b = dynamic[i];
            if (b == object || b->isStaticOrKinematicObject() || !b->getBroadphaseHandle()) continue;
            if (cache->findPair(proxy, b->getBroadphaseHandle())) b->activate(true);
        }
        return;
    }
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphaseProxy* other = pairs[i].m_pProxy0 == proxy   ? pairs[i].m_pProxy1
                                   : pairs[i].m_pProxy1 == proxy ? pairs[i].m_pProxy0
                                                                 : nullptr;
        auto* o = other ? static_cast<btCollisionObject*>(other->m_clientObject) : nullptr;
        // Forcing a static object awake would put it back on the per-step bounds refresh.
        if (o && !o->isStaticOrKinematicObject()) o->activate(true);
    }
}

void PhysicsWorld::Impl::forgetPairs(uint32_t slot) {
    std::erase_if(previousPairs,
                  [slot](PairKey k) { return pairFirst(k) == slot || pairSecond(k) == slot; });
}

void PhysicsWorld::Impl::destroyColliderSlot(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    unplace(slot);
    forgetPairs(slot);
    if (c.body != kNoSlot) std::erase(bodies[c.body].colliders, slot);
    c.object.reset();
    c.shape.reset();
    c.meshArray.reset();
    c.alive = false;
    freeColliders.push_back(slot);
}

uint32_t PhysicsWorld::Impl::slotOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() >= 0) return uint32_t(object->getUserIndex());
    auto* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex >= 0 && childIndex < compound->getNumChildShapes()) {
            int s = compound->getChildShape(childIndex)->getUserIndex();
            if (s >= 0) return uint32_t(s);
        }
    }
    return kNoSlot;
}

uint32_t PhysicsWorld::Impl::slotOf(const btCollisionObjectWrapper* wrapper, int index) const {
    int s = wrapper->getCollisionShape()->getUserIndex();
    if (s >= 0) return uint32_t(s);
    return slotOf(wrapper->getCollisionObject(), index);
}

bool PhysicsWorld::Impl::containsPoint(uint32_t slot, const btVector3& worldPoint) const {
    const ColliderSlot& c = colliders[slot];
    const btVector3 p = shapeTransform(slot).invXform(worldPoint);
    switch (c.desc.type) {
    case ShapeType::Box:
        return std::fabs(p.x()) <= c.halfExtents.x() && std::fabs(p.y()) <= c.halfExtents.y() &&
               std::fabs(p.z()) <= c.halfExtents.z();
    case ShapeType::Sphere:
        return p.length2() <= c.radius * c.radius;
    case ShapeType::Capsule: {
        btVector3 axis(0, std::clamp(p.y(), -c.halfSegment, c.halfSegment), 0);
        return (p - axis).length2() <= c.radius * c.radius;
    }
    case ShapeType::Mesh:
        return false;
    }
    return false;
}

// --- Trigger pairs -----------------------------------------------------------------

namespace {

struct PairContactCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& impl;
    std::vector<PairKey>& out;
    PairContactCallback(const PhysicsWorld::Impl& i, std::vector<PairKey>& o) : impl(i), out(o) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        add(impl.slotOf(w0, index0), impl.slotOf(w1, index1));
        return 0;
    }
    void add(uint32_t a, uint32_t b) {
        if (a == kNoSlot || b == kNoSlot || a == b) return;
        const ColliderSlot& ca = impl.colliders[a];
        const ColliderSlot& cb = impl.colliders[b];
        if (!ca.trigger && !cb.trigger) return;
        if (ca.body != kNoSlot && ca.body == cb.body) return;
        PairKey k = makePair(a, b);
        if (out.empty() || out.back() != k) out.push_back(k);
    }
};

// --- The trigger test worked out directly ---
//
// Spheres, capsules and boxes are each a core (a point, a segment, a box)
// grown by a margin, and that is how the general test sees them: two touch
// when their cores lie within the sum of the margins (two boxes are the
// exception, below). Far from that boundary the answer is certain and cheap
// to find; near it, and for any other shape, the general test decides, with
// its own tolerance.

// Left uninitialised: coreOf fills every field it is asked for.
struct Core {
    enum Kind { Point, Segment, Box } kind;
    btTransform t;       // world
    btVector3 half;      // a box's half extents; a segment's half length in y
    btScalar margin;
    uint32_t slot;
};

bool coreOf(const btCollisionShape* shape, const btTransform& t, Core& out) {
    if (shape->getLocalScaling() != btVector3(1, 1, 1)) return false;
    out.t = t;
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        out.kind = Core::Point;
        out.half = btVector3(0, 0, 0);
        out.margin = static_cast<const btSphereShape*>(shape)->getRadius();
        return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCapsuleShape*>(shape);
        if (c->getUpAxis() != 1) return false;
        out.kind = Core::Segment;
        out.half = btVector3(0, c->getHalfHeight(), 0);
        out.margin = c->getRadius();
        return true;
    }
    case BOX_SHAPE_PROXYTYPE:
        out.kind = Core::Box;
        out.half = static_cast<const btBoxShape*>(shape)->getImplicitShapeDimensions();
        out.margin = shape->getMargin();
        return true;
    default:
        return false;
    }
}

btVector3 segmentPoint(const Core& c, btScalar s) { return c.t(btVector3(0, s, 0)); }

btScalar pointBoxDistance(const btVector3& p, const Core& box) {
    const btVector3 c = box.t.invXform(p);
    const btVector3 out(std::max(std::fabs(c.x()) - box.half.x(), btScalar(0)),
                        std::max(std::fabs(c.y()) - box.half.y(), btScalar(0)),
                        std::max(std::fabs(c.z()) - box.half.z(), btScalar(0)));
    return out.length();
}

btScalar pointSegmentDistance(const btVector3& p, const Core& seg) {
    const btVector3 c = seg.t.invXform(p);
    const btScalar y = std::clamp(c.y(), -seg.half.y(), seg.half.y());
    return (c - btVector3(0, y, 0)).length();
}

btScalar pointCoreDistance(const btVector3& p, const Core& c) {
    switch (c.kind) {
    case Core::Point: return (p - c.t.getOrigin()).length();
    case Core::Segment: return pointSegmentDistance(p, c);
    case Core::Box: return pointBoxDistance(p, c);
    }
    return 0;
}

// The distance from a segment to a convex core is convex along the segment.
// Bounds first: within the half length of the distance from its middle, and
// no more than from its ends; the search only when they leave it open.
btScalar segmentCoreDistance(const Core& seg, const Core& other, btScalar reach, btScalar band) {
    const btScalar mid = pointCoreDistance(seg.t.getOrigin(), other);
    if (mid - seg.half.y() > reach + band) return mid - seg.half.y();
    const btScalar ends = std::min(pointCoreDistance(segmentPoint(seg, -seg.half.y()), other),
                                   pointCoreDistance(segmentPoint(seg, seg.half.y()), other));
    if (std::min(mid, ends) < reach - band) return std::min(mid, ends);
    btScalar lo = -seg.half.y(), hi = seg.half.y();
    for (int i = 0; i < 40 && hi - lo > btScalar(1e-6); ++i) {
        const btScalar m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (pointCoreDistance(segmentPoint(seg, m1), other) < pointCoreDistance(segmentPoint(seg, m2), other)) hi = m2;
        else lo = m1;
    }
    return pointCoreDistance(segmentPoint(seg, (lo + hi) / 2), other);
}

// Two boxes are met as they are, their margins inside their faces (no
// rounding): touching when a corner or the centre of one lies well inside
// the other, apart when an axis separates them by well over nothing (a gap
// along any axis is at most their distance).
int boxesTouch(const Core& a, const Core& b, btScalar band) {
    const btVector3 ha = a.half + btVector3(a.margin, a.margin, a.margin);
    const btVector3 hb = b.half + btVector3(b.margin, b.margin, b.margin);
    auto inside = [band](const btVector3& p, const btTransform& t, const btVector3& half) {
        const btVector3 l = t.invXform(p);
        return std::fabs(l.x()) < half.x() - band && std::fabs(l.y()) < half.y() - band &&
               std::fabs(l.z()) < half.z() - band;
    };
    auto within = [&](const btTransform& tx, const btVector3& hx, const btTransform& ty, const btVector3& hy) {
        if (inside(tx.getOrigin(), ty, hy)) return true;
        for (int i = 0; i < 8; ++i) {
            const btVector3 corner((i & 1 ? 1 : -1) * hx.x(), (i & 2 ? 1 : -1) * hx.y(), (i & 4 ? 1 : -1) * hx.z());
            if (inside(tx(corner), ty, hy)) return true;
        }
        return false;
    };
    if (within(a.t, ha, b.t, hb) || within(b.t, hb, a.t, ha)) return 1;
    const btMatrix3x3& ra = a.t.getBasis();
    const btMatrix3x3& rb = b.t.getBasis();
    const btVector3 between = b.t.getOrigin() - a.t.getOrigin();
    auto separates = [&](btVector3 axis) {
        const btScalar len = axis.length();
        if (len < btScalar(1e-4)) return false;
        axis /= len;
        btScalar extent = 0;
        for (int i = 0; i < 3; ++i) {
            extent += std::fabs(ha[i] * axis.dot(ra.getColumn(i)));
            extent += std::fabs(hb[i] * axis.dot(rb.getColumn(i)));
        }
        return std::fabs(between.dot(axis)) - extent > band;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(ra.getColumn(i)) || separates(rb.getColumn(i))) return 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(ra.getColumn(i).cross(rb.getColumn(j)))) return 0;
    return -1;
}

// A bounding sphere's radius about the core's centre (a box's holds its sharp corners).
btScalar boundOf(const Core& c) {
    return c.kind == Core::Box ? (c.half + btVector3(c.margin, c.margin, c.margin)).length() : c.half.y() + c.margin;
}

// 1 touching, 0 apart, -1 for the general test to decide. `slack` is how far
// the distance of the cores lies from the band around the boundary: while the
// two together move less than that, the answer is the same (0 when unknown).
int coresTouch(const Core& a, const Core& b, btScalar& slack) {
    slack = 0;
    const btScalar reach = a.margin + b.margin;
    const btScalar band = btScalar(1e-3) * std::max(btScalar(1), reach);
    // The gap of the bounding spheres is at most the distance of the shapes.
    const btScalar gap = (a.t.getOrigin() - b.t.getOrigin()).length() - boundOf(a) - boundOf(b);
    if (gap > band) {
        slack = gap - band;
        return 0;
    }
    if (a.kind == Core::Box && b.kind == Core::Box) return boxesTouch(a, b, band);
    btScalar d;
    if (a.kind == Core::Point) d = pointCoreDistance(a.t.getOrigin(), b);
    else if (b.kind == Core::Point) d = pointCoreDistance(b.t.getOrigin(), a);
    else if (a.kind == Core::Segment) d = segmentCoreDistance(a, b, reach, band);
    else if (b.kind == Core::Segment) d = segmentCoreDistance(b, a, reach, band);
    else return -1;
    // A segment's distance may be a bound on the side of its answer: the slack
    // is then smaller than the true one, never larger.
    if (d > reach + band) {
        slack = d - reach - band;
        return 0;
    }
    if (d < reach - band) {
        slack = reach - band - d;
        return 1;
    }
    return -1;
}

// An object's parts: itself, or a compound's children.
constexpr int kMaxParts = 24;
// `radius` bounds how far from the object's origin its parts reach.
int partsOf(const PhysicsWorld::Impl& impl, const btCollisionObject* o, Core (&parts)[kMaxParts], btScalar& radius) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) {
        if (!coreOf(shape, o->getWorldTransform(), parts[0])) return -1;
        parts[0].slot = impl.slotOf(o, -1);
        radius = boundOf(parts[0]);
        return 1;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int n = compound->getNumChildShapes();
    if (n > kMaxParts) return -1;
    radius = 0;
    for (int i = 0; i < n; ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform& local = compound->getChildTransform(i);
        if (!coreOf(child, o->getWorldTransform() * local, parts[i])) return -1;
        parts[i].slot = child->getUserIndex() >= 0 ? uint32_t(child->getUserIndex()) : kNoSlot;
        radius = std::max(radius, local.getOrigin().length() + boundOf(parts[i]));
    }
    return n;
}

// Only trigger colliders are placed without contact response (see place),
// and the flag is on the object, which the step reads anyway.
bool isTriggerObject(const btCollisionObject* o) { return !o->hasContactResponse() && o->getUserIndex() >= 0; }

}  // namespace

namespace {
// The pairs of parts that touch, or false when any pair is for the general
// test (then nothing is added).
// The least slack of the part pairs and each object's reach go to `memo`.
bool quickTriggerTest(const PhysicsWorld::Impl& impl, const btCollisionObject* a, const btCollisionObject* b,
                      PairContactCallback& out, PhysicsWorld::Impl::PairMemo& memo) {
    Core pa[kMaxParts], pb[kMaxParts];
    const int na = partsOf(impl, a, pa, memo.reachA);
    const int nb = na < 0 ? -1 : partsOf(impl, b, pb, memo.reachB);
    if (nb < 0) return false;
    btScalar least = BT_LARGE_FLOAT;
    uint32_t touching[2 * kMaxParts * kMaxParts];  // filled up to 2 * count
    int count = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            btScalar slack;
            const int t = coresTouch(pa[i], pb[j], slack);
            if (t < 0) return false;
            least = std::min(least, slack);
            if (t > 0) {
                touching[2 * count] = pa[i].slot;
                touching[2 * count + 1] = pb[j].slot;
                ++count;
            }
        }
    for (int i = 0; i < count; ++i) out.add(touching[2 * i], touching[2 * i + 1]);
    memo.slack = least;
    return true;
}

}  // namespace

// How far any point within r of the origin moved since the object's last
// pass, at most: the origin's move plus r times the basis's (its Frobenius
// norm bounds the largest stretch).
ObjectMotion& PhysicsWorld::Impl::motionOf(const btCollisionObject* o, uint64_t pass) {
    const int s = o->getUserIndex();
    ObjectMotion& m = s >= 0 ? colliders[uint32_t(s)].motion : bodies[uint32_t(o->getUserIndex2())].motion;
    if (m.pass == pass) return m;
    const btTransform& t = o->getWorldTransform();
    if (m.pass == 0) {
        m.still = false;
        m.shift = m.turn = BT_LARGE_FLOAT;
    } else if (std::memcmp(&m.last, &t, sizeof t) == 0) {
        m.still = true;
        m.shift = m.turn = 0;
    } else {
        m.still = false;
        m.shift = (t.getOrigin() - m.last.getOrigin()).length();
        m.turn = 0;
        if (std::memcmp(&m.last.getBasis(), &t.getBasis(), sizeof(btMatrix3x3)) != 0) {
            btScalar sq = 0;
            for (int r = 0; r < 3; ++r) sq += (t.getBasis()[r] - m.last.getBasis()[r]).length2();
            m.turn = std::sqrt(sq);
        }
    }
    m.last = t;
    m.pass = pass;
    return m;
}

PhysicsWorld::Impl::PairMemo& PhysicsWorld::Impl::memoFor(btBroadphasePair& pair, const btCollisionObject* a,
                                                           const btCollisionObject* b) {
    const auto held = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
    if (held != 0 && held <= pairMemos.size()) {
        PairMemo& m = pairMemos[held - 1];
        if (m.step != 0 && m.objectA == a && m.objectB == b) return m;
    }
    uint32_t index;
    if (!freeMemos.empty()) {
        index = freeMemos.back();
        freeMemos.pop_back();
    } else {
        index = uint32_t(pairMemos.size());
        pairMemos.emplace_back();
    }
    PairMemo& m = pairMemos[index];
    m.objectA = a;
    m.objectB = b;
    m.epoch = 0;
    pair.m_internalInfo1 = reinterpret_cast<void*>(uintptr_t(index) + 1);
    return m;
}

void PhysicsWorld::Impl::computeTriggerPairs() {
    // Bounds and pairs as of the poses after integration, not before it.
    world.updateAabbs();
    world.computeOverlappingPairs();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    const uint64_t step = ++triggerStep;
    std::vector<PairKey>& found = scratchFound;
    PairContactCallback callback(*this, found);
    gathered.clear();
    size_t visited = 0;
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!isTriggerObject(a) && !isTriggerObject(b)) continue;
        ++visited;
        PairMemo& memo = memoFor(pairs[i], a, b);
        const ObjectMotion& ma = motionOf(a, step);
        const ObjectMotion& mb = motionOf(b, step);
        // The answer stands while the objects are where it was found, or have
        // moved, both together, less than its slack. The motions cover the
        // passes since the memo's last one only if that was the one before.
        bool stands = memo.epoch == memoEpoch && memo.step + 1 == step && memo.shapeA == a->getCollisionShape() &&
                      memo.shapeB == b->getCollisionShape();
        if (stands && !(ma.still && mb.still)) {
            memo.left -= ma.shift + ma.turn * memo.reachA + mb.shift + mb.turn * memo.reachB;
            stands = memo.slack > 0 && memo.left > 0;
        }
        if (!stands) {
            found.clear();
            memo.slack = 0;
            if (!quickTriggerTest(*this, a, b, callback, memo)) {
                found.clear();
                memo.slack = 0;
                world.contactPairTest(a, b, callback);
            }
            memo.found.assign(found.begin(), found.end());
            memo.left = memo.slack;
            memo.shapeA = a->getCollisionShape();
            memo.shapeB = b->getCollisionShape();
            memo.epoch = memoEpoch;
        }
        memo.step = step;
        gathered.insert(gathered.end(), memo.found.begin(), memo.found.end());
    }
    // The memos of pairs that stopped overlapping are let go now and then:
    // once there are twice as many as the trigger pairs this step visited
    // (counting every overlapping pair instead let them creep, over hours of
    // play, to twice the far larger number of all pairs).
    if (freeMemos.empty() && pairMemos.size() > 2 * visited + 64)
        for (uint32_t i = 0; i < pairMemos.size(); ++i)
            if (PairMemo& m = pairMemos[i]; m.step != 0 && m.step != step) {
                m.step = 0;
                m.found.clear();
                freeMemos.push_back(i);
            }
    if (gathered != lastGathered) {
        lastGathered = gathered;
        lastSorted = gathered;
        std::sort(lastSorted.begin(), lastSorted.end());
        lastSorted.erase(std::unique(lastSorted.begin(), lastSorted.end()), lastSorted.end());
    }
    currentPairs = lastSorted;
}

void PhysicsWorld::Impl::emitTriggerEvents() {
    events.clear();
    auto emit = [this](TriggerEventType type, PairKey k) {
        uint32_t a = pairFirst(k), b = pairSecond(k);
        // The trigger side first; with two triggers (or none left) the lower slot.
        if (!colliders[a].trigger && colliders[b].trigger) std::swap(a, b);
        events.push_back({type, colliderId(a), colliderId(b), colliders[a].userId, colliders[b].userId});
    };
    size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        if (j == currentPairs.size() || (i < previousPairs.size() && previousPairs[i] < currentPairs[j])) {
            emit(TriggerEventType::Exit, previousPairs[i++]);
        } else if (i == previousPairs.size() || currentPairs[j] < previousPairs[i]) {
            emit(TriggerEventType::Enter, currentPairs[j++]);
        } else {
            emit(TriggerEventType::Stay, currentPairs[j]);
            ++i;
            ++j;
        }
    }
    std::swap(previousPairs, currentPairs);
}

// --- PhysicsWorld ------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsConfig& config) : m(std::make_unique<Impl>(config)) {
    if (!(config.fixedStep > 0)) {
        log::warn("physics: fixed step ", config.fixedStep, " is not positive; using 0.02");
        m->config.fixedStep = 0.02f;
    }
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step() {
    m->touched();
    // maxSubSteps 0: exactly one step of the given length, no interpolation.
    m->world.stepSimulation(m->config.fixedStep, 0);

    m->poseUpdates.clear();
    for (uint32_t i = 0; i < m->bodies.size(); ++i) {
        BodySlot& b = m->bodies[i];
        if (!b.alive || !b.inWorld || b.kinematic || !b.rigid->isActive()) continue;
        b.pose = fromBt(b.rigid->getWorldTransform());
        m->syncBodyTriggers(b);
        m->poseUpdates.push_back({m->bodyId(i), b.userId, b.pose});
    }
    m->computeTriggerPairs();
    m->emitTriggerEvents();
}

float PhysicsWorld::fixedStep() const { return m->config.fixedStep; }
Vec3 PhysicsWorld::gravity() const { return m->config.gravity; }

void PhysicsWorld::setGravity(Vec3 gravity) {
    m->config.gravity = gravity;
    m->world.setGravity(toBt(gravity));
    for (auto& b : m->bodies)
        if (b.alive) {
            m->applyBodyGravity(b);
            if (b.inWorld) b.rigid->activate(true);
        }
}

std::span<const TriggerEvent> PhysicsWorld::triggerEvents() const { return m->events; }
std::span<const BodyPoseUpdate> PhysicsWorld::poseUpdates() const { return m->poseUpdates; }

ColliderId PhysicsWorld::createCollider(const ColliderDesc& desc) {
    m->touched();
    if (!acceptFinite(isFinite(desc.pose) && isFinite(desc.scale), "createCollider")) return {};
    BodySlot* body = nullptr;
    if (desc.body.valid()) {
        body = m->body(desc.body, "createCollider");
        if (!body) return {};
    }
    uint32_t slot = m->allocCollider();
    ColliderSlot& c = m->colliders[slot];
    c.desc = desc.shape;
    c.pose = desc.pose;
    c.scale = desc.scale;
    c.userId = desc.userId;
    c.layer = desc.layer & 31u;
    if (desc.layer > 31) log::warn("physics: layer ", desc.layer, " of object ", desc.userId, " is out of range");
    c.trigger = desc.trigger;
    c.enabled = desc.enabled;
    if (body) {
        c.body = desc.body.index;
        body->colliders.push_back(slot);
    }
    m->buildShape(slot);
    if (body && c.desc.type == ShapeType::Mesh && !c.trigger) {
        log::error("physics: mesh collider of object ", c.userId,
                   " is on a rigid body; mesh colliders are static only, it collides with nothing");
    }
    m->place(slot);
    return m->colliderId(slot);
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    m->touched();
    ColliderSlot* c = m->collider(id, "destroyCollider");
    if (!c) return;
    assert(c->controller == kNoSlot && "destroy the controller instead");
    if (c->controller != kNoSlot) return;
    m->destroyColliderSlot(id.index);
}

bool PhysicsWorld::isValid(ColliderId id) const {
    return id.valid() && id.index < m->colliders.size() && m->colliders[id.index].alive &&
           m->colliders[id.index].generation == id.generation;
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    m->touched();
    ColliderSlot* c = m->collider(id, "setColliderEnabled");
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (enabled) {
        m->place(id.index);
    } else {
        m->unplace(id.index);
        m->forgetPairs(id.index);
    }
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    const ColliderSlot* c = m->collider(id, "colliderEnabled");
    return c && c->enabled;
}

void PhysicsWorld::setColliderTrigger(ColliderId id, bool trigger) {
    m->touched();
    ColliderSlot* c = m->collider(id, "setColliderTrigger");
    if (!c || c->trigger == trigger) return;
    if (c->controller != kNoSlot) {
        log::warn("physics: a character controller cannot be a trigger");
        return;
    }
    m->unplace(id.index);
    c->trigger = trigger;
    m->place(id.index);
}

bool PhysicsWorld::colliderTrigger(ColliderId id) const {
    const ColliderSlot* c = m->collider(id, "colliderTrigger");
    return c && c->trigger;
}

void PhysicsWorld::setColliderLayer(ColliderId id, uint32_t layer) {
    m->touched();
    if (ColliderSlot* c = m->collider(id, "setColliderLayer")) c->layer = layer & 31u;
}

uint32_t PhysicsWorld::colliderLayer(ColliderId id) const {
    const ColliderSlot* c = m->collider(id, "colliderLayer");
    return c ? c->layer : 0;
}

uint64_t PhysicsWorld::colliderUserId(ColliderId id) const {
    const ColliderSlot* c = m->collider(id, "colliderUserId");
    return c ? c->userId : 0;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderSlot* c = m->collider(id, "colliderBody");
    return c ? m->bodyId(c->body) : BodyId{};
}

void PhysicsWorld::setColliderPose(ColliderId id, const Pose& pose) {
    m->touched();
    ColliderSlot* c = m->collider(id, "setColliderPose");
    if (!c || !acceptFinite(isFinite(pose), "setColliderPose")) return;
    if (c->controller != kNoSlot) {
        log::warn("physics: move a character controller with setControllerPosition");
        return;
    }
    c->pose = pose;
    if (c->body == kNoSlot && !c->animated) {
        // From now on it moves like a body for trigger purposes; re-adding it
        // puts it in the broadphase group that pairs accordingly.
        c->animated = true;
        m->unplace(id.index);
        m->place(id.index);
    }
    if (c->placement == ColliderSlot::Placement::Object) {
        if (c->body == kNoSlot) m->wakeNeighbours(c->object.get());
        m->syncObjectTransform(id.index);
    } else if (c->placement == ColliderSlot::Placement::Compound) {
        BodySlot& b = m->bodies[c->body];
        btCompoundShape& compound = *b.compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i) == c->shape.get()) {
                compound.updateChildTransform(i, toBt(pose) * c->shapeOffset, true);
                m->shapesChanged();
                break;
            }
        if (b.inWorld) {
            m->world.updateSingleAabb(b.rigid.get());
            b.rigid->activate(true);
        }
    }
}

void PhysicsWorld::setColliderScale(ColliderId id, Vec3 s) {
    m->touched();
    ColliderSlot* c = m->collider(id, "setColliderScale");
    if (!c || c->scale == s || c->controller != kNoSlot) return;
    m->unplace(id.index);
    c->scale = s;
    m->buildShape(id.index);
    m->place(id.index);
}

void PhysicsWorld::setColliderShape(ColliderId id, const ShapeDesc& shape) {
    m->touched();
    ColliderSlot* c = m->collider(id, "setColliderShape");
    if (!c || c->controller != kNoSlot) return;
    m->unplace(id.index);
    c->desc = shape;
    m->buildShape(id.index);
    m->place(id.index);
}

const ShapeDesc* PhysicsWorld::colliderShape(ColliderId id) const {
    const ColliderSlot* c = m->collider(id, "colliderShape");
    return c ? &c->desc : nullptr;
}

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    m->touched();
    if (!acceptFinite(isFinite(desc.pose) && isFinite(desc.velocity), "createBody")) return {};
    uint32_t slot = allocSlot(m->bodies, m->freeBodies);
    BodySlot& b = m->bodies[slot];
    b.pose = desc.pose;
    b.mass = desc.mass > 0 && std::isfinite(desc.mass) ? desc.mass : 1.0f;
    if (b.mass != desc.mass) log::warn("physics: body of object ", desc.userId, " has mass ", desc.mass, "; using 1");
    b.kinematic = desc.kinematic;
    b.useGravity = desc.useGravity;
    b.userId = desc.userId;
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(-1);
    b.rigid->setUserIndex2(int(slot));
    b.rigid->setWorldTransform(toBt(desc.pose));
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    b.rigid->setLinearVelocity(toBt(desc.velocity));
    return m->bodyId(slot);
}

void PhysicsWorld::destroyBody(BodyId id) {
    m->touched();
    BodySlot* b = m->body(id, "destroyBody");
    if (!b) return;
    for (uint32_t j = 0; j < m->joints.size(); ++j) {
        JointSlot& joint = m->joints[j];
        if (joint.alive && (joint.bodyA == id.index || joint.bodyB == id.index)) m->destroyJointSlot(j);
    }
    while (!b->colliders.empty()) m->destroyColliderSlot(b->colliders.back());
    if (b->inWorld) m->world.removeRigidBody(b->rigid.get());
    b->inWorld = false;
    b->rigid.reset();
    b->compound.reset();
    b->alive = false;
    m->freeBodies.push_back(id.index);
}

bool PhysicsWorld::isValid(BodyId id) const {
    return id.valid() && id.index < m->bodies.size() && m->bodies[id.index].alive &&
           m->bodies[id.index].generation == id.generation;
}

Pose PhysicsWorld::bodyPose(BodyId id) const {
    const BodySlot* b = m->body(id, "bodyPose");
    return b ? b->pose : Pose{};
}

void PhysicsWorld::setBodyPose(BodyId id, const Pose& pose) {
    m->touched();
    BodySlot* b = m->body(id, "setBodyPose");
    if (!b || !acceptFinite(isFinite(pose), "setBodyPose")) return;
    b->pose = pose;
    btRigidBody& rb = *b->rigid;
    rb.setWorldTransform(toBt(pose));
    // A kinematic body keeps its previous interpolation pose, from which the
    // next step derives the velocity it pushes with; a dynamic one teleports.
    if (!b->kinematic) {
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
    }
    if (b->inWorld) m->world.updateSingleAabb(&rb);
    m->syncBodyTriggers(*b);
}

void PhysicsWorld::setBodyKinematic(BodyId id, bool kinematic) {
    m->touched();
    BodySlot* b = m->body(id, "setBodyKinematic");
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    m->refreshBody(id.index);
}

bool PhysicsWorld::bodyKinematic(BodyId id) const {
    const BodySlot* b = m->body(id, "bodyKinematic");
    return b && b->kinematic;
}

void PhysicsWorld::setBodyMass(BodyId id, float mass) {
    m->touched();  // the body may be rebuilt
    BodySlot* b = m->body(id, "setBodyMass");
    if (!b) return;
    if (!(mass > 0) || !std::isfinite(mass)) {
        log::warn("physics: body of object ", b->userId, " given mass ", mass, "; ignored");
        return;
    }
    b->mass = mass;
    m->refreshBody(id.index);
}

void PhysicsWorld::setBodyUseGravity(BodyId id, bool useGravity) {
    BodySlot* b = m->body(id, "setBodyUseGravity");
    if (!b) return;
    b->useGravity = useGravity;
    m->applyBodyGravity(*b);
    if (b->inWorld) b->rigid->activate(true);
}

Vec3 PhysicsWorld::bodyVelocity(BodyId id) const {
    const BodySlot* b = m->body(id, "bodyVelocity");
    return b ? fromBt(b->rigid->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setBodyVelocity(BodyId id, Vec3 v) {
    BodySlot* b = m->body(id, "setBodyVelocity");
    if (!b || b->kinematic || !acceptFinite(isFinite(v), "setBodyVelocity")) return;
    b->rigid->setLinearVelocity(toBt(v));
    b->rigid->activate(true);
}

Vec3 PhysicsWorld::bodyAngularVelocity(BodyId id) const {
    const BodySlot* b = m->body(id, "bodyAngularVelocity");
    return b ? fromBt(b->rigid->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setBodyAngularVelocity(BodyId id, Vec3 v) {
    BodySlot* b = m->body(id, "setBodyAngularVelocity");
    if (!b || b->kinematic || !acceptFinite(isFinite(v), "setBodyAngularVelocity")) return;
    b->rigid->setAngularVelocity(toBt(v));
    b->rigid->activate(true);
}

size_t PhysicsWorld::colliderCount() const { return m->colliders.size() - m->freeColliders.size(); }
size_t PhysicsWorld::bodyCount() const { return m->bodies.size() - m->freeBodies.size(); }

}  // namespace ah
