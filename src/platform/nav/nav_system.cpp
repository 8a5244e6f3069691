/*
 * Ties the navigation server to a world's entities: it parses bake settings, gathers static
 * geometry, bakes when due and runs the navigation phase. Agents and obstacles are registered by
 * raw pointer and hold a pointer back, so each must be removed before it is destroyed, and the
 * system's destructor clears the back pointers of those still registered. Settings changes,
 * invalidation and scene unloads only mark the bake as due; ensureBaked() acts on the mark, and
 * the queries and the frame step go through it first.
 */
#include <algorithm>
#include <cassert>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/nav/nav_components.h"

namespace ah {

namespace {

// Reads one number of the "navigation" section into `out`; a missing key
// keeps the default, a wrong type is reported and keeps it too.
template <class T>
void readSetting(const Json& section, const char* key, T& out, std::vector<std::string>& errors) {
    auto it = section.find(key);
    if (it == section.end()) return;
    // An integral setting takes only a JSON integer, so a tile size of 48.5 is refused, while a
    // floating-point setting takes either kind of number.
    const bool ok = std::is_integral_v<T> ? it->is_number_integer() : it->is_number();
    if (!ok) {
        errors.push_back(std::string("navigation.") + key + ": expected " +
                         (std::is_integral_v<T> ? "an integer" : "a number") + "; the default is kept");
        return;
    }
    out = it->get<T>();
}

// The comparison is exact and field by field. A setting missing from this list could change
// without causing a re-bake.
bool sameSettings(const nav::NavBakeSettings& a, const nav::NavBakeSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
           a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlope == b.agentMaxSlope && a.tileSize == b.tileSize && a.edgeMaxError == b.edgeMaxError &&
           a.maxObstacles == b.maxObstacles && a.maxLayersPerTile == b.maxLayersPerTile;
}

}  // namespace

nav::NavBakeSettings parseNavBakeSettings(const Json& section, std::vector<std::string>& errors) {
    nav::NavBakeSettings s;
    if (section.is_null()) return s;
    if (!section.is_object()) {
        errors.push_back("navigation: expected an object of settings; the defaults are used");
        return s;
    }
    // Must name the same keys as the readSetting calls below: a key read there but absent here
    // would take effect and still be reported as unknown.
    static constexpr const char* kKeys[] = {"cellSize",      "cellHeight",    "agentRadius", "agentHeight",
                                            "agentMaxClimb", "agentMaxSlope", "tileSize",    "edgeMaxError",
                                            "maxObstacles",  "maxLayersPerTile"};
    // Unknown keys are only reported; the known ones beside them are still read.
    for (auto it = section.begin(); it != section.end(); ++it)
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKeys))
            errors.push_back("navigation." + it.key() + ": unknown setting");
    readSetting(section, "cellSize", s.cellSize, errors);
    readSetting(section, "cellHeight", s.cellHeight, errors);
    readSetting(section, "agentRadius", s.agentRadius, errors);
    readSetting(section, "agentHeight", s.agentHeight, errors);
    readSetting(section, "agentMaxClimb", s.agentMaxClimb, errors);
    readSetting(section, "agentMaxSlope", s.agentMaxSlope, errors);
    readSetting(section, "tileSize", s.tileSize, errors);
    readSetting(section, "edgeMaxError", s.edgeMaxError, errors);
    readSetting(section, "maxObstacles", s.maxObstacles, errors);
    readSetting(section, "maxLayersPerTile", s.maxLayersPerTile, errors);
    return s;
}

// Faults go to the caller's list instead of the log, and the settings are applied even when some
// were found, with defaults in place of the faulty values.
void applyNavigationSection(World& world, const Json& section, std::vector<std::string>& errors) {
    navigation(world).setBakeSettings(parseNavBakeSettings(section, errors));
}

NavSystem::NavSystem(World& world) : m_world(world) {}

NavSystem::~NavSystem() {
    // Components outliving the system must not reach back into it.
    for (NavMeshAgent* a : m_agents) a->m_system = nullptr, a->m_id = {};
    for (NavMeshObstacle* o : m_obstacles) o->m_system = nullptr, o->m_id = {};
}

NavSystem& navigation(World& world) {
    if (auto* s = world.system<NavSystem>()) return *s;
    return world.addSystem<NavSystem>(world);
}

void NavSystem::setBakeSettings(const Json& section) {
    std::vector<std::string> errors;
    const nav::NavBakeSettings s = parseNavBakeSettings(section, errors);
    for (const std::string& e : errors) log::warn(e);
    setBakeSettings(s);
}

void NavSystem::setBakeSettings(const nav::NavBakeSettings& settings) {
    // Handing over equal settings keeps the present mesh, so repeating a call costs no bake.
    if (sameSettings(settings, m_settings)) return;
    m_settings = settings;
    m_bakeDue = true;
}

nav::NavGeometry NavSystem::collectGeometry() const {
    nav::NavGeometry g;
    m_world.forEachEntity([&](Entity& e) {
        if (!e.isStatic() || !e.activeInHierarchy() || e.destroyed()) return;
        for (auto& c : e.components()) {
            if (!c->enabled() || c->destroyed()) continue;
            if (auto* src = dynamic_cast<const ShapeSource*>(c.get()); src && src->isNavigationGeometry()) {
                src->appendWorldTriangles(g.vertices, g.indices);
                // resize() fills only the entries it adds, so the value lands on just the
                // triangles this source appended. With 12 triangles present and a roof box adding
                // 12 more, entries 12 to 23 become 1 and the first 12 keep theirs. This needs the
                // resize after each source, before the next one appends.
                g.unwalkable.resize(g.triangleCount(), src->isWalkableSurface() ? 0 : 1);
            }
        }
    });
    return g;
}

bool NavSystem::ensureBaked() {
    if (m_world.sceneLoadCount() != m_bakedForLoad) m_bakeDue = true;
    if (!m_bakeDue) return m_server.isBaked();
    // Cleared before the bake runs, so a failed bake is not repeated on each query. Later calls
    // return isBaked() until a load, a settings change or invalidateBake() makes it due again.
    m_bakeDue = false;
    m_bakedForLoad = m_world.sceneLoadCount();
    ++m_bakeCount;
    // The server places existing agents on the new mesh and re-plans them;
    // obstacles carve it at the next update.
    return m_server.bake([this] { return collectGeometry(); }, m_settings, m_cacheDir);
}

bool NavSystem::samplePosition(Vec3 p, float maxDistance, Vec3& out) {
    // The result can be ignored: without a mesh the server finds no nearest point and the call
    // returns false.
    ensureBaked();
    if (auto q = m_server.nearestPoint(p, maxDistance)) {
        out = *q;
        return true;
    }
    return false;
}

nav::NavPath NavSystem::calculatePath(Vec3 from, Vec3 to) {
    ensureBaked();
    return m_server.findPath(from, to);
}

nav::NavPath NavSystem::followPath(nav::NavRoute& route, Vec3 from, Vec3 to, size_t maxCorners) {
    ensureBaked();
    return m_server.followPath(route, from, to, maxCorners);
}

void NavSystem::navigation(float dt) {
    // A scene with neither agents nor obstacles (the menu) never bakes.
    if (m_agents.empty() && m_obstacles.empty()) return;
    ensureBaked();
    // Obstacles and agents are brought up to date before the server update, which carves and then
    // moves agents, so agents step on a mesh that already has this frame's changes. The loops walk
    // the member vectors directly, so nothing called from them may add or remove an agent or
    // obstacle.
    for (NavMeshObstacle* o : m_obstacles) o->sync();
    for (NavMeshAgent* a : m_agents) {
        a->syncFromTransform();
        if (nav::NavAgent* s = a->serverAgent()) {
            // The whole parameter set is overwritten each frame, so values written straight to the
            // server agent last only until here; change the component's fields instead.
            s->params = a->params();
            s->setStopped(a->isStopped);
        }
    }
    m_server.update(dt);
    for (NavMeshAgent* a : m_agents) a->writeToTransform();
}

void NavSystem::sceneUnloading() {
    // The scene's agents and obstacles leave through their OnDisable as their
    // entities go; survivors are placed on the next scene's mesh when it bakes.
    // A level without a "navigation" section bakes with the defaults.
    m_bakeDue = true;
    m_settings = {};
}

void NavSystem::addAgent(NavMeshAgent& a) {
    assert(!a.m_id && "agent added twice");
    a.m_system = this;
    // With no mesh baked yet the agent is created off the mesh, and the next bake tries to place
    // it from its stored position.
    a.m_id = m_server.createAgent(a.meshPointOfEntity(), a.params());
    nav::NavAgent* s = m_server.agent(a.m_id);
    s->setYaw(a.transform().eulerAngles().y);
    s->setStopped(a.isStopped);
    // Records the transform as already seen. Otherwise the next syncFromTransform() could take the
    // entity's starting pose for a move made by gameplay. The yaw is read back from the server
    // agent so that the record matches the facing held there.
    a.m_seenVersion = a.transform().version();
    a.m_writtenPosition = a.transform().position();
    a.m_writtenYaw = s->yaw();
    m_agents.push_back(&a);
}

// Clearing the id lets the same component be added again, as addAgent() asserts that it is empty.
// The erase keeps the order of the remaining agents.
void NavSystem::removeAgent(NavMeshAgent& a) {
    m_server.destroyAgent(a.m_id);
    a.m_id = {};
    a.m_system = nullptr;
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &a), m_agents.end());
}

void NavSystem::addObstacle(NavMeshObstacle& o) {
    assert(!o.m_id && "obstacle added twice");
    o.m_system = this;
    // The same description is kept and sent, so m_sent starts out equal to what the server holds
    // and sync() has a true base to compare with.
    o.m_sent = o.desc();
    o.m_id = m_server.addObstacle(o.m_sent);
    m_obstacles.push_back(&o);
}

void NavSystem::removeObstacle(NavMeshObstacle& o) {
    // The server only queues the removal here; the hole closes in its next update.
    m_server.removeObstacle(o.m_id);
    o.m_id = {};
    o.m_system = nullptr;
    m_obstacles.erase(std::remove(m_obstacles.begin(), m_obstacles.end(), &o), m_obstacles.end());
}

}  // namespace ah
