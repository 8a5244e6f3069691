/*
 * Runs the navigation server: agents and obstacles live in reusable slots behind
 * generation-checked ids, and path queries run over the baked mesh. Obstacle calls only edit a
 * slot's description; update() compares the descriptions with what is carved, rebuilds the touched
 * tiles, re-plans agents if anything changed, and then steps them. A bake replaces the mesh, so it
 * drops the old polygon and obstacle refs and places agents anew. The path and corner buffers in
 * the shared state are overwritten by each query, so calls must not run at the same time.
 */
#include "platform/nav/nav_world.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/nav/nav_internal.h"

namespace ah::nav {

namespace detail {

namespace {

constexpr uint32_t kIndexBits = 16;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

// The low 16 bits hold the index plus one, the high 16 the generation: index 2 with generation 3
// gives (3 << 16) | 3 = 196611. The plus one keeps 0 free to mean no id, and limits the index to
// 65534.
uint32_t encodeId(size_t index, uint32_t generation) {
    return (generation << kIndexBits) | static_cast<uint32_t>(index + 1);
}

// Slot index for a live id, or -1.
template <class Slots, class Alive>
int decodeId(const Slots& slots, uint32_t value, Alive alive) {
    const uint32_t low = value & kIndexMask;
    if (low == 0 || low > slots.size()) return -1;
    const size_t index = low - 1;
    const auto& slot = slots[index];
    // A reused slot has a newer generation, so an id from before the reuse fails here. Id 65537 is
    // slot 0, generation 1; once that slot has moved on to generation 2 it decodes to -1.
    if (!alive(slot) || slot.generation != (value >> kIndexBits)) return -1;
    return static_cast<int>(index);
}

uint32_t nextGeneration(uint32_t g) {
    // Kept to 16 bits so that it still matches the part stored in an id. After 65535 comes 1, as 0
    // is skipped.
    g = (g + 1) & ((1u << (32 - kIndexBits)) - 1);
    return g == 0 ? 1 : g;
}

// The shorter way round in degrees: 350 against 10 wraps to 340, which becomes 20.
float yawDifference(float a, float b) {
    const float d = wrapAngle(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

// The footprint grows by the agent radius, as walls did when the bake eroded
// the floor: an agent's centre then keeps its radius away from the obstacle.
dtStatus addToCache(dtTileCache& cache, const NavObstacleDesc& d, float agentRadius, dtObstacleRef* ref) {
    if (d.shape == ObstacleShape::Cylinder) {
        // The cache's cylinder stands on its base point.
        const Vec3 base{d.center.x, d.center.y - d.height * 0.5f, d.center.z};
        return cache.addObstacle(ptr(base), std::max(0.0f, d.radius) + agentRadius, std::max(0.0f, d.height), ref);
    }
    // Only X and Z grow by the agent radius; the height stays as given. Negative sizes count as 0,
    // which leaves a footprint of the agent radius.
    const Vec3 half{std::max(0.0f, d.halfExtents.x) + agentRadius, std::max(0.0f, d.halfExtents.y),
                    std::max(0.0f, d.halfExtents.z) + agentRadius};
    return cache.addBoxObstacle(ptr(d.center), ptr(half), d.yaw * kDegToRad, ref);
}

}  // namespace

dtPolyRef WorldState::snap(Vec3 p, Vec3 extents, Vec3* out) const {
    if (!ready()) return 0;
    dtPolyRef ref = 0;
    float q[3];
    // The query can succeed and still find no polygon in the box, leaving ref at 0, so both are
    // tested. On failure `out` is not written.
    if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(extents), &filter, &ref, q)) || ref == 0) return 0;
    if (out) *out = vec(q);
    return ref;
}

// Needs a mesh and a cache, so callers check ready() first. The edit count goes up so that kept
// routes snap their end again before using a polygon ref.
void WorldState::flushCache() {
    // One tile is rebuilt per cache update; the bound only guards against a
    // cache that never reports itself current.
    ++meshEdits;
    bool upToDate = false;
    for (int i = 0; i < 1 << 20 && !upToDate; ++i)
        if (dtStatusFailed(cache->update(0, mesh.get(), &upToDate))) break;
}

// Brings the carved state in line with the wanted one: obstacles that are off, moving or displaced
// lose their old carving, those that should carve and have none are added, and one flush at the
// end rebuilds the tiles for the whole batch.
bool WorldState::syncObstacles(float dt) {
    if (!ready()) return false;
    bool changed = false;
    // Runs `op`; when the cache's request queue or obstacle pool is full,
    // drains it once and tries again.
    auto request = [&](auto op) {
        // `op` may run twice, so it must be harmless to repeat after a failure.
        dtStatus st = op();
        if (dtStatusFailed(st)) {
            flushCache();
            st = op();
        }
        return st;
    };
    // The slots of these obstacles are already free or reused, so the ref is the only thing left
    // to remove them by.
    for (dtObstacleRef ref : orphanRefs) {
        request([&] { return cache->removeObstacle(ref); });
        changed = true;
    }
    orphanRefs.clear();
    for (size_t i = 0; i < obstacles.size(); ++i) {
        ObstacleSlot& o = obstacles[i];
        if (!o.alive) continue;
        const NavObstacleDesc& d = o.desc;
        bool want = d.enabled;
        if (d.carveOnlyStationary) {
            // The anchor stays put during small moves, so slow drift adds up. With a threshold of
            // 0.1 and steps of 0.04, the third step is 0.12 away: the anchor jumps there and the
            // rest time starts again from 0.
            const bool moved = distance(d.center, o.anchorCenter) > d.moveThreshold ||
                               yawDifference(d.yaw, o.anchorYaw) > d.moveThreshold;
            if (moved) {
                o.anchorCenter = d.center;
                o.anchorYaw = d.yaw;
                o.stillTime = 0;
            } else {
                o.stillTime += dt;
            }
            // While it moves the rest time is 0, so with a positive timeToStationary the obstacle
            // is not wanted and its carving is taken out below until it has rested long enough.
            want = want && o.stillTime >= d.timeToStationary;
        }
        // Measured from the pose that was carved, not from the last frame, so jitter within the
        // threshold rebuilds no tiles while a longer move is noticed however slowly it comes.
        const bool displaced = o.ref != 0 && (distance(d.center, o.carvedCenter) > d.moveThreshold ||
                                              yawDifference(d.yaw, o.carvedYaw) > d.moveThreshold);
        if (o.ref != 0 && (!want || displaced || o.dirty)) {
            const dtObstacleRef ref = o.ref;
            if (dtStatusFailed(request([&] { return cache->removeObstacle(ref); })))
                log::warn("nav: obstacle #", i, " could not be removed from the mesh");
            // With the ref cleared, an obstacle that is still wanted falls through to the next
            // block and is carved at its new pose in this same sync.
            o.ref = 0;
            changed = true;
        }
        if (want && o.ref == 0) {
            dtObstacleRef ref = 0;
            if (dtStatusFailed(request([&] { return addToCache(*cache, d, settings.agentRadius, &ref); }))) {
                // The ref stays 0, so the next sync tries again if the obstacle is still wanted.
                log::warn("nav: obstacle #", i, " could not be added (", settings.maxObstacles,
                          " obstacles at most)");
            } else {
                o.ref = ref;
                o.carvedCenter = d.center;
                o.carvedYaw = d.yaw;
                changed = true;
            }
        }
        o.dirty = false;
    }
    if (changed) flushCache();
    return changed;
}

}  // namespace detail

using detail::WorldState;

NavWorld::NavWorld() : m_state(std::make_unique<WorldState>()) {}

// Defined here because the unique_ptr needs the full WorldState to delete it, and the public
// header has only its declaration.
NavWorld::~NavWorld() = default;

bool NavWorld::bake(const NavGeometry& geometry, const NavBakeSettings& settings) { return bake(geometry, settings, {}); }

bool NavWorld::bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                    const std::filesystem::path& cacheDir) {
    return rebuild([&](WorldState& w) { return detail::bakeWorld(w, geometry, settings, cacheDir); });
}

bool NavWorld::bake(const std::function<NavGeometry()>& collect, const NavBakeSettings& settings,
                    const std::filesystem::path& cacheDir) {
    return rebuild([&](WorldState& w) { return detail::bakeWorld(w, collect, settings, cacheDir); });
}

// Shared by the bake overloads, which differ only in how `bakeInto` fills the state. Agents and
// obstacles keep their slots and ids across a bake; only what referred to the old mesh is reset.
bool NavWorld::rebuild(const std::function<bool(WorldState&)>& bakeInto) {
    WorldState& w = *m_state;
    // Agents hold polygon refs into the old mesh: drop them before it goes.
    for (auto& slot : w.agents)
        if (slot.agent) slot.agent->m_corridor->reset(0, detail::ptr(slot.agent->m_position));
    const bool ok = bakeInto(w);
    // Counted even when the bake failed, since the old polygon refs cannot be relied on either
    // way.
    ++w.meshEdits;
    if (ok)
        log::info("nav: ", w.stats.fromCache ? "loaded " : "baked ", w.stats.tilesX, "x", w.stats.tilesZ, " tiles, ",
                  w.stats.polygons, " polygons in ", w.stats.milliseconds, " ms");
    // Obstacle refs belong to the cache they were made in. The queued removals are dropped, and
    // live obstacles are marked as not carved so that the next update carves them into the new
    // mesh. Rest times are kept, so one that had already settled does not wait again.
    w.orphanRefs.clear();
    for (auto& o : w.obstacles) {
        o.ref = 0;
        o.dirty = true;
    }
    for (auto& slot : w.agents) {
        if (!slot.agent) continue;
        NavAgent& a = *slot.agent;
        const bool hadPath = a.m_hasPath;
        a.m_hasPath = false;
        a.m_partial = false;
        // Plans to the point first asked for, not its old snapped place, because the new mesh may
        // offer a closer one. An agent that finds no mesh near its position does not resume its
        // path.
        if (a.snapOntoMesh(a.m_position) && hadPath) a.plan(a.m_requested);
        a.refreshCorners();
    }
    return ok;
}

bool NavWorld::isBaked() const { return m_state->ready(); }
const NavBakeSettings& NavWorld::settings() const { return m_state->settings; }
const NavBakeStats& NavWorld::bakeStats() const { return m_state->stats; }

uint64_t NavWorld::meshEdits() const { return m_state->meshEdits; }

std::optional<Vec3> NavWorld::nearestPoint(Vec3 p, float radius) const {
    // Written as a negated test so that NaN is refused along with negative radii.
    if (!(radius >= 0)) return std::nullopt;
    Vec3 q;
    // For radius 1, a mesh point offset by (0.9, 0, 0.9) lies in the search box but is about 1.27
    // away, so the distance test below drops it.
    if (m_state->snap(p, {radius, radius, radius}, &q) == 0) return std::nullopt;
    // The search is a box; the contract is a sphere.
    if (distance(p, q) > radius) return std::nullopt;
    return q;
}

namespace {
// The way from a snapped start to a snapped end: the polygon corridor, and
// its string-pulled corners, at most `most` of them. String pulling emits the
// corners in order, so the first few are those of the whole way, and a long
// corridor's later portals are never visited.
NavPath pathBetween(WorldState& w, Vec3 start, dtPolyRef startRef, Vec3 end, dtPolyRef endRef, int most) {
    NavPath out;
    // A ref of 0 means the end did not snap. Returning here also keeps the query from being
    // touched before there is a mesh, as snap() then gives 0 for both ends.
    if (!startRef || !endRef) return out;
    int n = 0;
    const dtStatus st = w.query->findPath(startRef, endRef, detail::ptr(start), detail::ptr(end), &w.filter,
                                          w.pathPolys.data(), &n, detail::kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return out;
    out.target = end;
    Vec3 pathEnd = end;
    // When the end cannot be reached, Detour returns the corridor to the polygon it found nearest
    // to it, so the last polygon is not the end's. A corridor cut off at kMaxPathPolys shows up
    // the same way.
    const bool partial = w.pathPolys[size_t(n - 1)] != endRef;
    if (partial) {
        float q[3];
        // String pulling has to end inside the corridor, so the end moves to the nearest point of
        // the last polygon. `target` keeps the snapped end, which lets a caller measure the gap.
        w.query->closestPointOnPoly(w.pathPolys[size_t(n - 1)], detail::ptr(end), q, nullptr);
        pathEnd = detail::vec(q);
    }
    int nc = 0;
    // `most` must not exceed kMaxCorners, the size of the buffers. The first corner is the start
    // itself.
    w.query->findStraightPath(detail::ptr(start), detail::ptr(pathEnd), w.pathPolys.data(), n, w.cornerVerts.data(),
                              w.cornerFlags.data(), w.cornerPolys.data(), &nc, most);
    for (int i = 0; i < nc; ++i) {
        out.corners.push_back(detail::vec(&w.cornerVerts[size_t(i) * 3]));
        // Sums only the corners returned. For (0,0,0), (3,0,0), (3,0,4) the length is 3 + 4 = 7,
        // but with `most` at 2 it is 3. The status is judged from the polygons, so it still
        // describes the whole way.
        if (i > 0) out.length += distance(out.corners[size_t(i - 1)], out.corners[size_t(i)]);
    }
    out.status = partial ? PathStatus::Partial : PathStatus::Complete;
    return out;
}
}  // namespace

NavPath NavWorld::findPath(Vec3 from, Vec3 to) const {
    WorldState& w = *m_state;
    Vec3 start, end;
    const dtPolyRef startRef = w.snap(from, kSnapExtents, &start);
    const dtPolyRef endRef = w.snap(to, kSnapExtents, &end);
    return pathBetween(w, start, startRef, end, endRef, detail::kMaxCorners);
}

static_assert(std::is_same_v<dtPolyRef, uint32_t>, "NavRoute keeps 32-bit polygon refs");

NavPath NavWorld::followPath(NavRoute& route, Vec3 from, Vec3 to, size_t maxCorners) const {
    WorldState& w = *m_state;
    if (!w.ready()) return {};
    // The end is snapped again only when it moved or the mesh changed.
    if (route.m_meshEdits != w.meshEdits || !(to == route.m_to)) {
        // A failed snap is kept too: the route gives no path until the target moves or the mesh
        // changes. The edit count belongs to this world, so a route must not be shared between
        // worlds.
        route.m_endRef = w.snap(to, kSnapExtents, &route.m_end);
        route.m_to = to;
        route.m_meshEdits = w.meshEdits;
    }
    Vec3 start;
    const dtPolyRef startRef = w.snap(from, kSnapExtents, &start);
    // 0 asks for the full 256, 1000 is cut to 256 to fit the buffers, and 2 stays 2.
    const int most = maxCorners == 0 ? detail::kMaxCorners
                                     : static_cast<int>(std::min<size_t>(maxCorners, detail::kMaxCorners));
    return pathBetween(w, start, startRef, route.m_end, route.m_endRef, most);
}

NavAgentId NavWorld::createAgent(Vec3 position, const NavAgentParams& params) {
    WorldState& w = *m_state;
    // Takes the first free slot, whose generation was already moved on when its last agent was
    // destroyed.
    size_t index = 0;
    while (index < w.agents.size() && w.agents[index].agent) ++index;
    assert(index <= detail::kIndexMask - 1 && "too many navigation agents");
    // Growing the vector moves the slots but not the agents, which are allocated on their own, so
    // pointers from agent() last until that agent is destroyed.
    if (index == w.agents.size()) w.agents.emplace_back();
    auto& slot = w.agents[index];
    slot.agent.reset(new NavAgent(&w));
    slot.agent->params = params;
    slot.agent->snapOntoMesh(position);
    return NavAgentId{detail::encodeId(index, slot.generation)};
}

void NavWorld::destroyAgent(NavAgentId id) {
    auto& agents = m_state->agents;
    const int i = detail::decodeId(agents, id.value, [](const auto& s) { return bool(s.agent); });
    // Unknown and already destroyed ids are ignored, so destroying twice does no harm.
    if (i < 0) return;
    agents[size_t(i)].agent.reset();
    agents[size_t(i)].generation = detail::nextGeneration(agents[size_t(i)].generation);
}

NavAgent* NavWorld::agent(NavAgentId id) {
    auto& agents = m_state->agents;
    const int i = detail::decodeId(agents, id.value, [](const auto& s) { return bool(s.agent); });
    return i < 0 ? nullptr : agents[size_t(i)].agent.get();
}

const NavAgent* NavWorld::agent(NavAgentId id) const { return const_cast<NavWorld*>(this)->agent(id); }

NavObstacleId NavWorld::addObstacle(const NavObstacleDesc& desc) {
    auto& obstacles = m_state->obstacles;
    size_t index = 0;
    while (index < obstacles.size() && obstacles[index].alive) ++index;
    assert(index <= detail::kIndexMask - 1 && "too many navigation obstacles");
    if (index == obstacles.size()) obstacles.emplace_back();
    auto& o = obstacles[index];
    // Resetting the slot would put the generation back to 1 and make old ids valid again, so it is
    // carried over.
    const uint32_t generation = o.generation;
    o = detail::ObstacleSlot{};
    o.generation = generation;
    o.alive = true;
    o.desc = desc;
    o.anchorCenter = desc.center;
    o.anchorYaw = desc.yaw;
    // A new obstacle counts as resting where it was placed.
    o.stillTime = desc.timeToStationary;
    return NavObstacleId{detail::encodeId(index, o.generation)};
}

void NavWorld::removeObstacle(NavObstacleId id) {
    WorldState& w = *m_state;
    const int i = detail::decodeId(w.obstacles, id.value, [](const auto& s) { return s.alive; });
    if (i < 0) return;
    auto& o = w.obstacles[size_t(i)];
    // Its carving leaves the mesh at the next update, like any other change.
    if (o.ref != 0) w.orphanRefs.push_back(o.ref);
    // The ref now belongs to the orphan list; clearing it leaves a single place that removes it
    // from the cache.
    o.ref = 0;
    o.alive = false;
    o.generation = detail::nextGeneration(o.generation);
}

void NavWorld::setObstacleEnabled(NavObstacleId id, bool enabled) {
    WorldState& w = *m_state;
    const int i = detail::decodeId(w.obstacles, id.value, [](const auto& s) { return s.alive; });
    // Edits the description only. The carving follows at the next update, so switching off and on
    // again between two updates costs no rebuild.
    if (i >= 0) w.obstacles[size_t(i)].desc.enabled = enabled;
}

void NavWorld::setObstaclePose(NavObstacleId id, Vec3 center, float yaw) {
    WorldState& w = *m_state;
    const int i = detail::decodeId(w.obstacles, id.value, [](const auto& s) { return s.alive; });
    if (i < 0) return;
    // A pose within moveThreshold of the carved one does not cause a new carving.
    w.obstacles[size_t(i)].desc.center = center;
    w.obstacles[size_t(i)].desc.yaw = yaw;
}

const NavObstacleDesc* NavWorld::obstacle(NavObstacleId id) const {
    const auto& obstacles = m_state->obstacles;
    const int i = detail::decodeId(obstacles, id.value, [](const auto& s) { return s.alive; });
    // Points into the obstacle vector, so adding an obstacle can invalidate it; do not keep it.
    return i < 0 ? nullptr : &obstacles[size_t(i)].desc;
}

bool NavWorld::isObstacleCarving(NavObstacleId id) const {
    const auto& obstacles = m_state->obstacles;
    const int i = detail::decodeId(obstacles, id.value, [](const auto& s) { return s.alive; });
    return i >= 0 && obstacles[size_t(i)].ref != 0;
}

void NavWorld::update(float dt) {
    WorldState& w = *m_state;
    if (w.syncObstacles(dt)) {
        // Rebuilt tiles invalidate polygon refs, and an opened doorway can
        // shorten a partial path: every agent with a path plans again.
        for (auto& slot : w.agents) {
            if (!slot.agent) continue;
            NavAgent& a = *slot.agent;
            // Snapped first because planning starts from the agent's polygon, and an agent left
            // without one is not planned.
            a.snapOntoMesh(a.m_position);
            const bool hadPath = a.m_hasPath;
            a.m_hasPath = false;
            if (hadPath && a.m_poly) a.plan(a.m_requested);
            a.refreshCorners();
        }
    }
    for (auto& slot : w.agents)
        if (slot.agent) slot.agent->step(dt);
}

std::vector<std::vector<Vec3>> NavWorld::polygonOutlines() const {
    std::vector<std::vector<Vec3>> out;
    if (!m_state->ready()) return out;
    const dtNavMesh& mesh = *m_state->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // getMaxTiles() counts the slots in the mesh, and one without a header holds no tile.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // An off-mesh connection is a link between two points and has no outline.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            auto& outline = out.emplace_back();
            // Polygon vertices index the tile's packed floats, three per vertex: index 5 reads
            // floats 15 to 17.
            for (int v = 0; v < poly.vertCount; ++v) outline.push_back(detail::vec(&tile->verts[poly.verts[v] * 3]));
        }
    }
    return out;
}

}  // namespace ah::nav
