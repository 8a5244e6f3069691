#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/nav_internal.h"
#include "platform/nav/nav_world.h"

namespace ah::nav {

using detail::ptr;
using detail::vec;

NavAgent::NavAgent(detail::WorldState* world) : m_world(world), m_corridor(std::make_unique<dtPathCorridor>()) {
    m_corridor->init(detail::kMaxPathPolys);
}

NavAgent::~NavAgent() = default;

bool NavAgent::isOnMesh() const { return m_poly != 0; }

bool NavAgent::snapOntoMesh(Vec3 p) {
    Vec3 q;
    const dtPolyRef ref = m_world->snap(p, kSnapExtents, &q);
    if (ref == 0) {
        m_position = p;
        m_poly = 0;
        m_corridor->reset(0, ptr(p));
        return false;
    }
    m_position = q;
    m_poly = ref;
    m_corridor->reset(ref, ptr(q));
    return true;
}

bool NavAgent::warp(Vec3 p) {
    const bool hadPath = m_hasPath;
    m_velocity = {};
    m_hasPath = false;
    m_partial = false;
    const bool ok = snapOntoMesh(p);
    if (ok && hadPath) plan(m_requested);
    refreshCorners();
    return ok;
}

bool NavAgent::setDestination(Vec3 target) {
    if (!m_world->ready()) return false;
    // The mesh under the agent may have been rebuilt or baked since it last moved.
    if (m_poly == 0 || !m_world->mesh->isValidPolyRef(m_poly)) {
        const bool hadPath = m_hasPath;
        if (!snapOntoMesh(m_position)) return false;
        m_hasPath = false;
        if (hadPath) plan(m_requested);
        refreshCorners();
    }
    return retarget(target) || plan(target);
}

bool NavAgent::retarget(Vec3 target) {
    if (!m_hasPath) return false;
    detail::WorldState& w = *m_world;
    Vec3 end;
    const dtPolyRef endRef = w.snap(target, kSnapExtents, &end);
    if (endRef == 0) return false;
    if (m_partial) {
        // The search that made this path visited every polygon the agent can
        // reach and the target's was not among them; until the mesh changes
        // (update() plans every agent again) a target in that polygon is out
        // of reach too. The path keeps its polygons and ends at the point of
        // the last one nearest the target, as a plan ending there would.
        if (m_unreached == 0 || endRef != m_unreached) return false;
        const dtPolyRef* path = m_corridor->getPath();
        const int n = m_corridor->getPathCount();
        if (n == 0) return false;
        float q[3];
        if (dtStatusFailed(w.query->closestPointOnPoly(path[n - 1], ptr(end), q, nullptr))) return false;
        std::copy(path, path + n, w.pathPolys.begin());
        m_corridor->setCorridor(q, w.pathPolys.data(), n);
        m_destination = end;
        m_requested = target;
        refreshCorners();
        return true;
    }
    // The corridor holds the shortest way to its end; a target still inside
    // it is reached along the same polygons, so only its end moves. The mesh
    // changing re-plans in update(), which keeps the corridor current.
    const dtPolyRef* path = m_corridor->getPath();
    const int n = m_corridor->getPathCount();
    int at = n - 1;
    while (at >= 0 && path[at] != endRef) --at;
    if (at < 0) return false;
    // Cut after the target's polygon (it may have come back towards the
    // agent). Through the scratch buffer: setCorridor copies into the
    // corridor's own array.
    std::copy(path, path + at + 1, w.pathPolys.begin());
    m_corridor->setCorridor(ptr(end), w.pathPolys.data(), at + 1);
    m_destination = end;
    m_requested = target;
    refreshCorners();
    return true;
}

void NavAgent::resetPath() {
    m_hasPath = false;
    m_partial = false;
    if (m_poly) m_corridor->reset(m_poly, ptr(m_position));
    refreshCorners();
}

bool NavAgent::plan(Vec3 target) {
    detail::WorldState& w = *m_world;
    Vec3 end;
    const dtPolyRef endRef = w.snap(target, kSnapExtents, &end);
    const dtPolyRef startRef = m_corridor->getFirstPoly();
    if (endRef == 0 || startRef == 0) return false;
    int n = 0;
    const dtStatus st = w.query->findPath(startRef, endRef, m_corridor->getPos(), ptr(end), &w.filter,
                                          w.pathPolys.data(), &n, detail::kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    Vec3 pathEnd = end;
    const bool partial = w.pathPolys[size_t(n - 1)] != endRef;
    if (partial) {
        float q[3];
        w.query->closestPointOnPoly(w.pathPolys[size_t(n - 1)], ptr(end), q, nullptr);
        pathEnd = vec(q);
    }
    m_corridor->setCorridor(ptr(pathEnd), w.pathPolys.data(), n);
    m_destination = end;
    m_requested = target;
    m_partial = partial;
    // Out of nodes or of room for the polygons, the search may have stopped
    // short of polygons it could reach.
    const bool exhaustive = !dtStatusDetail(st, DT_OUT_OF_NODES) && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
    m_unreached = partial && exhaustive ? endRef : 0;
    m_hasPath = true;
    refreshCorners();
    return true;
}

void NavAgent::refreshCorners() {
    m_corners.clear();
    m_remaining = 0;
    if (!m_hasPath || m_poly == 0) return;
    detail::WorldState& w = *m_world;
    const int n = m_corridor->findCorners(w.cornerVerts.data(), w.cornerFlags.data(), w.cornerPolys.data(),
                                          detail::kMaxCorners, w.query.get(), &w.filter);
    m_corners.push_back(m_position);
    for (int i = 0; i < n; ++i) {
        m_corners.push_back(vec(&w.cornerVerts[size_t(i) * 3]));
        m_remaining += distance(m_corners[m_corners.size() - 2], m_corners.back());
    }
    const Vec3 pathEnd = vec(m_corridor->getTarget());
    // More corners than measured: the rest is counted as a straight line.
    if (n == detail::kMaxCorners) m_remaining += distance(m_corners.back(), pathEnd);
    if (m_partial) m_remaining += distance(pathEnd, m_destination);
}

void NavAgent::step(float dt) {
    if (!(dt > 0) || m_poly == 0) {
        if (m_poly == 0) m_velocity = {};
        return;
    }
    detail::WorldState& w = *m_world;
    const bool following = m_hasPath && !m_stopped;
    Vec3 desired;
    float allowance = 0;  // how far the agent may still go along the path this frame
    if (following) {
        const float gap = m_partial ? distance(vec(m_corridor->getTarget()), m_destination) : 0.0f;
        const float pathLeft = m_remaining - gap;
        allowance = std::max(0.0f, std::min(pathLeft, m_remaining - params.stoppingDistance));
        Vec3 dir = m_corners.size() >= 2 ? m_corners[1] - m_position : Vec3{};
        dir.y = 0;
        if (allowance > 1e-4f && dir.sqrMagnitude() > 1e-10f) {
            float targetSpeed = params.speed;
            if (params.autoBraking && params.acceleration > 0)
                targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * params.acceleration * allowance));
            desired = dir.normalized() * targetSpeed;
        }
    }
    Vec3 dv = desired - m_velocity;
    const float maxDv = std::max(0.0f, params.acceleration) * dt;
    if (dv.magnitude() > maxDv) dv = dv.normalized() * maxDv;
    m_velocity += dv;
    const float speedLimit = std::max(0.0f, params.speed);
    if (m_velocity.magnitude() > speedLimit) m_velocity = m_velocity.normalized() * speedLimit;

    float stepLength = m_velocity.magnitude() * dt;
    if (following && stepLength > allowance) {
        // Arriving: land on the stopping point and stand still there.
        stepLength = allowance;
        m_velocity = m_velocity.normalized() * (allowance / dt);
        if (allowance <= 1e-4f) m_velocity = {};
    }
    if (stepLength > 0) {
        const Vec3 next = m_position + m_velocity.normalized() * stepLength;
        m_corridor->movePosition(ptr(next), w.query.get(), &w.filter);
        m_position = vec(m_corridor->getPos());
        m_poly = m_corridor->getFirstPoly();
    }

    Vec3 flat{m_velocity.x, 0, m_velocity.z};
    if (flat.sqrMagnitude() > 1e-6f && params.angularSpeed > 0) {
        const float target = wrapAngle(std::atan2(flat.x, flat.z) * kRadToDeg);
        float delta = wrapAngle(target - m_yaw);
        if (delta > 180.0f) delta -= 360.0f;
        const float maxTurn = params.angularSpeed * dt;
        m_yaw = wrapAngle(m_yaw + std::clamp(delta, -maxTurn, maxTurn));
    }
    refreshCorners();
    // Arrived: the agent halts within a hair of its stopping point (float
    // steps, the corridor's own rounding); report it as there, so "remaining
    // distance at most the stopping distance" holds for a stopped agent.
    constexpr float kArrived = 1e-3f;
    if (following && !m_partial && m_remaining > params.stoppingDistance &&
        m_remaining <= params.stoppingDistance + kArrived)
        m_remaining = params.stoppingDistance;
}

}  // namespace ah::nav
