/*
 * Ties scene components to the navigation server. An agent's transform and its server twin are
 * kept in step both ways: syncFromTransform carries outside edits to the server, writeToTransform
 * brings the server's result back, and the position, yaw and version stored by each tell the next
 * call what has changed since. An obstacle works one way, comparing its current description with
 * the last one sent and passing on the differences. Boxes hold no server state and only append
 * triangles in world space. Agents and obstacles use a nonzero id as the sign that they are
 * registered.
 */
#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/nav/nav_components.h"

namespace ah {

namespace {

// A field backed by a getter and an optional setter, for live values of the
// server (remaining distance, velocity) and for values whose write must act
// (a destination plans a path). Writing a read-only one is an error.
template <class T>
class PropertyField final : public Field {
public:
    PropertyField(const char* name, std::function<T()> get, std::function<void(const T&)> set = {})
        : Field(name), m_get(std::move(get)), m_set(std::move(set)) {}
    std::string typeName() const override { return fields::demangledName<T>(); }
    Json read() const override { return fields::toJson(m_get()); }
    bool write(const Json& value, RefResolver* resolver, std::string& error) override {
        if (!m_set) {
            error = std::string(name()) + " is read-only";
            return false;
        }
        // Parsed into a temporary first, so input that fails to convert never reaches the setter
        // and the old value stands. Returning true means the value was converted and handed over;
        // the setter has no way to report a refusal.
        T v{};
        if (!fields::fromJsonR(value, v, resolver, error)) return false;
        m_set(v);
        return true;
    }

private:
    std::function<T()> m_get;
    // Empty for a read-only field.
    std::function<void(const T&)> m_set;
};

// The field object lives on the stack for the length of visit(), so a visitor must not keep a
// pointer to it.
template <class T>
void property(FieldVisitor& v, const char* name, std::function<T()> get, std::function<void(const T&)> set = {}) {
    PropertyField<T> f(name, std::move(get), std::move(set));
    v.visit(f);
}

// A mirrored transform has negative scale factors, while extents and radii must come out as plain
// lengths.
Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Takes the short way round the circle: headings of 359 and 1 that wrap to a difference of 358
// give 2, so crossing north does not look like a full turn.
float yawDifference(float a, float b) {
    const float d = wrapAngle(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

// --- NavMeshAgent -----------------------------------------------------------------

NavMeshAgent::~NavMeshAgent() {
    // Covers a component destroyed while still registered; with no id there is nothing to remove.
    if (m_system && m_id) m_system->removeAgent(*this);
}

void NavMeshAgent::onEnable() {
    if (!m_id) navigation(world()).addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (m_system && m_id) m_system->removeAgent(*this);
}

// Looked up by id on every call instead of being cached, so callers must handle null. The
// read-only getters turn null into a neutral answer such as zero or false.
nav::NavAgent* NavMeshAgent::serverAgent() const {
    return m_system ? m_system->server().agent(m_id) : nullptr;
}

// A snapshot of the tunable fields. baseOffset is not part of it because it is applied here,
// whenever a position crosses between entity and server.
nav::NavAgentParams NavMeshAgent::params() const {
    return {.speed = speed,
            .acceleration = acceleration,
            .angularSpeed = angularSpeed,
            .stoppingDistance = stoppingDistance,
            .autoBraking = autoBraking};
}

// The reverse of the offset writeToTransform adds: an entity at height 3 with baseOffset 1 stands
// on the mesh at height 2.
Vec3 NavMeshAgent::meshPointOfEntity() const { return transform().position() - Vec3::up() * baseOffset; }

void NavMeshAgent::syncFromTransform() {
    nav::NavAgent* s = serverAgent();
    if (!s) return;
    const Transform& t = transform();
    if (t.version() == m_seenVersion) return;
    const Vec3 p = t.position();
    // Only a jump longer than kTeleportDistance relocates the agent. A shorter nudge is recorded
    // but not sent, and the next writeToTransform puts the entity back where the agent is.
    if (distance(p, m_writtenPosition) > kTeleportDistance) s->warp(p - Vec3::up() * baseOffset);
    const float yaw = t.eulerAngles().y;
    if (yawDifference(yaw, m_writtenYaw) > 1e-3f) s->setYaw(yaw);
    // Read back from the agent, since writeToTransform compares the agent's later yaw with this
    // value to decide whether it turned.
    m_writtenYaw = s->yaw();
    m_writtenPosition = p;
    m_seenVersion = t.version();
}

// Position is compared with the live transform, but yaw with the last value exchanged, so a tilt
// set from outside survives until the agent turns. A turn then writes a yaw-only rotation, which
// clears pitch and roll.
void NavMeshAgent::writeToTransform() {
    nav::NavAgent* s = serverAgent();
    if (!s) return;
    Transform& t = transform();
    const Vec3 p = s->position() + Vec3::up() * baseOffset;
    const bool moved = distance(p, t.position()) > 1e-6f;
    const bool turned = yawDifference(s->yaw(), m_writtenYaw) > 1e-4f;
    // Untouched transforms keep their version, so other systems see no move.
    if (moved && turned) t.setPositionAndRotation(p, Quat::euler(0, s->yaw(), 0));
    else if (moved) t.setPosition(p);
    else if (turned) t.setRotation(Quat::euler(0, s->yaw(), 0));
    m_writtenYaw = s->yaw();
    // Position and version are read after the write, so the next syncFromTransform does not
    // mistake this change for an outside move.
    m_writtenPosition = t.position();
    m_seenVersion = t.version();
}

bool NavMeshAgent::setDestination(Vec3 target) {
    if (!serverAgent()) {
        log::warn("NavMeshAgent on '", entity().path(), "': setDestination on a disabled agent is ignored");
        return false;
    }
    m_system->ensureBaked();
    // Passes on a pending teleport first, so the path is planned from where the entity now stands.
    // The agent is fetched again afterwards, and its parameters are refreshed so that edited
    // fields count for this plan.
    syncFromTransform();
    nav::NavAgent* s = serverAgent();
    s->params = params();
    return s->setDestination(target);
}

Vec3 NavMeshAgent::destination() const {
    const nav::NavAgent* s = serverAgent();
    // Without a path the entity's own position is reported, baseOffset included.
    return s && s->hasPath() ? s->destination() : transform().position();
}

bool NavMeshAgent::warp(Vec3 p) {
    if (!serverAgent()) {
        log::warn("NavMeshAgent on '", entity().path(), "': warp on a disabled agent is ignored");
        return false;
    }
    m_system->ensureBaked();
    // Must come before writeToTransform, which marks the current version as seen and would
    // otherwise swallow an outside turn not yet passed on.
    syncFromTransform();
    // The point is given to the agent without subtracting baseOffset, so the entity ends up
    // baseOffset above the agent. The transform is rewritten even when the warp fails, and so
    // shows where the agent really is.
    const bool ok = serverAgent()->warp(p);
    writeToTransform();
    return ok;
}

void NavMeshAgent::resetPath() {
    if (nav::NavAgent* s = serverAgent()) s->resetPath();
}

bool NavMeshAgent::hasPath() const {
    const nav::NavAgent* s = serverAgent();
    return s && s->hasPath();
}

bool NavMeshAgent::pathPartial() const {
    const nav::NavAgent* s = serverAgent();
    return s && s->pathPartial();
}

float NavMeshAgent::remainingDistance() const {
    const nav::NavAgent* s = serverAgent();
    return s ? s->remainingDistance() : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
    const nav::NavAgent* s = serverAgent();
    return s ? s->velocity() : Vec3{};
}

bool NavMeshAgent::isOnNavMesh() const {
    const nav::NavAgent* s = serverAgent();
    return s && s->isOnMesh();
}

void NavMeshAgent::describe(FieldVisitor& v) {
    v.field("speed", speed);                        // units/s
    v.field("acceleration", acceleration);          // units/s^2
    v.field("angularSpeed", angularSpeed);          // degrees/s
    v.field("stoppingDistance", stoppingDistance);  // units
    v.field("autoBraking", autoBraking);
    v.field("baseOffset", baseOffset);  // units
    v.field("isStopped", isStopped);
    // Writing the destination plans a path, as setDestination() does; before
    // the agent is enabled (level loading, copies) the write is dropped.
    property<Vec3>(
        v, "destination", [this] { return destination(); },
        [this](const Vec3& p) {
            if (serverAgent()) setDestination(p);
        });
    // No setter is given from here on, so writing any of these fails with a read-only error.
    property<float>(v, "remainingDistance", [this] { return remainingDistance(); });
    property<bool>(v, "pathPending", [this] { return pathPending(); });
    property<bool>(v, "hasPath", [this] { return hasPath(); });
    property<bool>(v, "pathPartial", [this] { return pathPartial(); });
    property<Vec3>(v, "velocity", [this] { return velocity(); });
    v.method("SetDestination", *this, &NavMeshAgent::SetDestination);
    v.method("Warp", *this, &NavMeshAgent::Warp);
    v.method("ResetPath", *this, &NavMeshAgent::ResetPath);
}

// --- NavMeshObstacle ----------------------------------------------------------------

NavMeshObstacle::~NavMeshObstacle() {
    if (m_system && m_id) m_system->removeObstacle(*this);
}

void NavMeshObstacle::onEnable() {
    if (!m_id) navigation(world()).addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    if (m_system && m_id) m_system->removeObstacle(*this);
}

bool NavMeshObstacle::isCarving() const { return m_system && m_system->server().isObstacleCarving(m_id); }

// Only yaw is taken from the rotation, so a tilted obstacle is described as upright.
nav::NavObstacleDesc NavMeshObstacle::desc() const {
    const Transform& t = transform();
    const Vec3 s = absScale(t.lossyScale());
    nav::NavObstacleDesc d;
    d.center = t.transformPoint(center);
    d.yaw = t.eulerAngles().y;
    if (shape == NavMeshObstacleShape::Capsule) {
        d.shape = nav::ObstacleShape::Cylinder;
        // The wider horizontal scale wins, so the round footprint is not too small on either axis:
        // radius 0.5 with scale x 2 and z 3 gives 1.5.
        d.radius = radius * std::max(s.x, s.z);
        d.height = height * s.y;
    } else {
        d.shape = nav::ObstacleShape::Box;
        d.halfExtents = absScale(scale(size, s)) * 0.5f;
    }
    d.enabled = carving;
    d.carveOnlyStationary = carveOnlyStationary;
    d.moveThreshold = moveThreshold;
    d.timeToStationary = timeToStationary;
    return d;
}

// Does nothing while unregistered. The comparison is exact, so any change in a field is forwarded.
void NavMeshObstacle::sync() {
    if (!m_id) return;
    const nav::NavObstacleDesc d = desc();
    nav::NavWorld& server = m_system->server();
    const bool reshaped = d.shape != m_sent.shape || d.halfExtents != m_sent.halfExtents ||
                          d.radius != m_sent.radius || d.height != m_sent.height ||
                          d.carveOnlyStationary != m_sent.carveOnlyStationary ||
                          d.moveThreshold != m_sent.moveThreshold || d.timeToStationary != m_sent.timeToStationary;
    if (reshaped) {
        // The server takes shape and carving rules only when an obstacle is added.
        server.removeObstacle(m_id);
        // Adding again yields a new id, so the old one must not be kept. Pose and enabled state
        // travel inside the description and need no separate calls.
        m_id = server.addObstacle(d);
    } else {
        if (d.enabled != m_sent.enabled) server.setObstacleEnabled(m_id, d.enabled);
        if (d.center != m_sent.center || d.yaw != m_sent.yaw) server.setObstaclePose(m_id, d.center, d.yaw);
    }
    m_sent = d;
}

void NavMeshObstacle::checkLevel(std::vector<std::string>& faults) const {
    // Written as a negated test so that a NaN size is reported too. Faults are collected without
    // returning early, so one pass can list several.
    if (shape == NavMeshObstacleShape::Box && !(size.x > 0 && size.y > 0 && size.z > 0))
        faults.push_back("size must be positive on every axis");
    if (shape == NavMeshObstacleShape::Capsule && !(radius > 0 && height > 0))
        faults.push_back("radius and height must be positive");
    if (shape != NavMeshObstacleShape::Box && shape != NavMeshObstacleShape::Capsule)
        faults.push_back("shape must be 0 (capsule) or 1 (box)");
    if (!carving) faults.push_back("carving is off, so the obstacle blocks nothing");
}

void NavMeshObstacle::describe(FieldVisitor& v) {
    v.field("shape", shape);    // 0 capsule, 1 box
    v.field("center", center);  // local, units
    v.field("size", size);      // box, local units
    v.field("radius", radius);  // capsule, units
    v.field("height", height);  // capsule, units
    v.field("carving", carving);
    v.field("carveOnlyStationary", carveOnlyStationary);
    v.field("moveThreshold", moveThreshold);        // units
    v.field("timeToStationary", timeToStationary);  // seconds
    property<bool>(v, "isCarving", [this] { return isCarving(); });
}

// --- NavBox -------------------------------------------------------------------------

void NavBox::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const {
    const Transform& t = transform();
    nav::NavGeometry g;
    g.addBox(t.transformPoint(center), absScale(scale(size, t.lossyScale())) * 0.5f, t.rotation());
    // Taken before the insert, because the box's indices start at zero in its own geometry: with 8
    // vertices already present, its index 3 becomes 11.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), g.vertices.begin(), g.vertices.end());
    for (uint32_t i : g.indices) indices.push_back(base + i);
}

void NavBox::describe(FieldVisitor& v) {
    v.field("center", center);  // local, units
    v.field("size", size);      // local, units
    v.field("walkable", walkable);
}

void NavBox::checkLevel(std::vector<std::string>& faults) const {
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) faults.push_back("size must be positive on every axis");
    if (!entity().isStatic()) faults.push_back("the object is not static, so the navigation bake leaves it out");
}

}  // namespace ah
