// Ray casts. Bullet's broadphase walks the candidates; the callbacks below
// apply our rules per collider (compound children included): no triggers,
// layer mask, and no collider that contains the origin.
#include <algorithm>
#include <cmath>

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

struct ClosestRay : btCollisionWorld::RayResultCallback {
    RayRules rules;
    btVector3 to;
    RaycastHit best;
    ClosestRay(const RayRules& r, const btVector3& t) : rules(r), to(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return rules.objectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        uint32_t s = rules.accept(r);
        if (s == kNoSlot) return m_closestHitFraction;  // keeps the current bound
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = rules.hit(s, r, normalInWorld, to);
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
    btVector3 from, to;
    if (!rayEnds(origin, direction, maxDistance, from, to)) return std::nullopt;
    ClosestRay cb(RayRules{*m, from, layerMask}, to);
    m->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return cb.best;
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
