// Ray casts. Bullet's broadphase walks the candidates; the callbacks below
// apply our rules per collider (compound children included): no triggers,
// layer mask, and no collider that contains the origin.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/physics_internal.h"

namespace ah {

namespace {

constexpr float kMaxRayDistance = 1e5f;

struct RayRules {
    const PhysicsWorld::Impl& impl;
    btVector3 from;
    uint32_t mask;

    bool objectMayHit(const btCollisionObject* o) const {
        int s = o->getUserIndex();
        if (s < 0) return true;  // a body compound: judged per child
        const ColliderSlot& c = impl.colliders[uint32_t(s)];
        return !c.trigger && (mask & layerBit(c.layer));
    }
    // The collider hit, or kNoSlot when the rules reject it.
    uint32_t accept(const btCollisionWorld::LocalRayResult& r) const {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        uint32_t s = impl.slotOf(r.m_collisionObject, child);
        if (s == kNoSlot) return kNoSlot;
        const ColliderSlot& c = impl.colliders[s];
        if (c.trigger || !(mask & layerBit(c.layer))) return kNoSlot;
        if (impl.containsPoint(s, from)) return kNoSlot;
        return s;
    }
    RaycastHit hit(uint32_t s, const btCollisionWorld::LocalRayResult& r, bool normalInWorld,
                   const btVector3& to) const {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        n.safeNormalize();
        const ColliderSlot& c = impl.colliders[s];
        RaycastHit h;
        h.collider = impl.colliderId(s);
        h.body = impl.bodyId(c.body);
        h.userId = c.userId;
        h.point = fromBt(from.lerp(to, r.m_hitFraction));
        h.normal = fromBt(n);
        h.distance = (to - from).length() * r.m_hitFraction;
        return h;
    }
};

// The nearest hit on each layer, the bound left open so that every
// candidate is reported: a hit is kept when nearer than its layer's (the
// first of equally near ones stays, as a closest-hit cast keeps it).
struct NearestPerLayer : btCollisionWorld::RayResultCallback {
    RayRules rules;
    btVector3 to;
    PhysicsWorld::Impl::RayMemo& memo;
    uint32_t seen = 0;
    NearestPerLayer(const RayRules& r, const btVector3& t, PhysicsWorld::Impl::RayMemo& m)
        : rules(r), to(t), memo(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return rules.objectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        uint32_t s = rules.accept(r);
        if (s == kNoSlot) return m_closestHitFraction;
        const uint32_t layer = rules.impl.colliders[s].layer & 31u;
        PhysicsWorld::Impl::LayerHit& best = memo.nearest[layer];
        if ((memo.layers & layerBit(layer)) && r.m_hitFraction >= best.fraction) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        memo.layers |= layerBit(layer);
        best.fraction = r.m_hitFraction;
        best.order = seen++;
        best.hit = rules.hit(s, r, normalInWorld, to);
        return m_closestHitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    RayRules rules;
    btVector3 to;
    std::vector<RaycastHit>& out;
    AllRays(const RayRules& r, const btVector3& t, std::vector<RaycastHit>& o) : rules(r), to(t), out(o) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return rules.objectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        uint32_t s = rules.accept(r);
        if (s == kNoSlot) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        RaycastHit h = rules.hit(s, r, normalInWorld, to);
        // A mesh reports each triangle it crosses; keep its nearest.
        for (RaycastHit& e : out)
            if (e.collider == h.collider) {
                if (h.distance < e.distance) e = h;
                return m_closestHitFraction;
            }
        out.push_back(h);
        return m_closestHitFraction;
    }
};

// Ray against an oriented box (the slab test), in the box's own frame.
// Returns the entry fraction along from..to and the entry face's normal in
// the box frame; false when the ray misses or starts inside (a collider that
// holds the origin is never reported).
bool rayBox(const btVector3& localFrom, const btVector3& localTo, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
    const btVector3 d = localTo - localFrom;
    btScalar tEnter = -BT_LARGE_FLOAT, tExit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (localFrom[i] < -half[i] || localFrom[i] > half[i]) return false;
            continue;
        }
        btScalar inv = btScalar(1) / d[i];
        btScalar t0 = (-half[i] - localFrom[i]) * inv, t1 = (half[i] - localFrom[i]) * inv;
        btScalar enterSide = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            enterSide = 1;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            side = enterSide;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (axis < 0 || tEnter < 0 || tEnter > 1) return false;
    fraction = tEnter;
    normal = btVector3(0, 0, 0);
    normal[axis] = side;
    return true;
}

// Walks the broadphase like the world's own ray test, but solves plain
// boxes (most of a level: walls, floors, furniture) with the slab test
// instead of the general convex cast; everything else goes the general way.
struct FastClosestRay : btBroadphaseRayCallback {
    const PhysicsWorld::Impl& impl;
    btCollisionWorld::RayResultCallback& result;
    btVector3 from, to;
    btTransform fromT, toT;

    FastClosestRay(const PhysicsWorld::Impl& i, btCollisionWorld::RayResultCallback& r, const btVector3& f,
                   const btVector3& t)
        : impl(i), result(r), from(f), to(t) {
        fromT.setIdentity();
        fromT.setOrigin(f);
        toT.setIdentity();
        toT.setOrigin(t);
        btVector3 dir = (t - f).normalized();
        m_rayDirectionInverse[0] = dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0];
        m_rayDirectionInverse[1] = dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1];
        m_rayDirectionInverse[2] = dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(t - f);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        // A collider holding the origin is never reported (the camera inside
        // the player's capsule): skip it before the costly convex cast.
        if (object->getUserIndex() >= 0 && impl.containsPoint(uint32_t(object->getUserIndex()), from)) return true;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && object->getUserIndex() >= 0) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            const btTransform& t = object->getWorldTransform();
            btScalar fraction;
            btVector3 normal;
            if (rayBox(t.invXform(from), t.invXform(to), box->getHalfExtentsWithMargin(), fraction, normal) &&
                fraction < result.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(object, nullptr, t.getBasis() * normal, fraction);
                result.addSingleResult(r, true);
            }
            return true;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, object, shape, object->getWorldTransform(), result);
        return true;
    }
};

bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, btVector3& from, btVector3& to) {
    if (!isFinite(origin)) return false;
    Vec3 dir = direction.normalized();
    if (!isFinite(dir) || dir == Vec3{} || !(maxDistance > 0)) return false;
    float len = std::min(maxDistance, kMaxRayDistance);
    from = toBt(origin);
    to = toBt(origin + dir * len);
    return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                uint32_t layerMask) const {
    // The same ray since nothing changed: by bits, so that it is the very same ray.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    Impl::RayMemo* memo = nullptr;
    for (Impl::RayMemo& r : m->rayMemos)
        if (r.epoch == m->epoch && same(r.maxDistance, maxDistance) && same(r.origin, origin) &&
            same(r.direction, direction)) {
            memo = &r;
            break;
        }
    if (!memo) {
        memo = &m->rayMemos[m->nextRayMemo];
        m->nextRayMemo = (m->nextRayMemo + 1) % Impl::kRayMemos;
        memo->origin = origin;
        memo->direction = direction;
        memo->maxDistance = maxDistance;
        memo->epoch = m->epoch;
        memo->layers = 0;
        btVector3 from, to;
        if (rayEnds(origin, direction, maxDistance, from, to)) {
            NearestPerLayer cb(RayRules{*m, from, kAllLayers}, to, *memo);
            FastClosestRay walk(*m, cb, from, to);
            m->broadphase.rayTest(from, to, walk);
        }
    }
    // The nearest over the mask's layers; of equally near ones, the first found.
    const Impl::LayerHit* best = nullptr;
    for (uint32_t bits = memo->layers & layerMask; bits; bits &= bits - 1) {
        const Impl::LayerHit& h = memo->nearest[uint32_t(__builtin_ctz(bits))];
        if (!best || h.fraction < best->fraction || (h.fraction == best->fraction && h.order < best->order))
            best = &h;
    }
    if (!best) return std::nullopt;
    return best->hit;
}

size_t PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                std::vector<RaycastHit>& out) const {
    out.clear();
    btVector3 from, to;
    if (!rayEnds(origin, direction, maxDistance, from, to)) return 0;
    AllRays cb(RayRules{*m, from, layerMask}, to, out);
    m->world.rayTest(from, to, cb);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

}  // namespace ah
