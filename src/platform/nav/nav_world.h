// The navigation server: a tiled navigation mesh baked from static geometry,
// path queries, agents that follow paths, and obstacles that carve the mesh at
// run time. Standalone: it knows nothing about scene objects; the agent and
// obstacle components hold ids into one NavWorld and copy poses in and out.
//
// Units are world units (metres) and seconds; angles are degrees; yaw turns +Z
// towards +X, as everywhere in the world. Everything runs on the main thread.
//
// Frame contract: obstacle changes (add, remove, enable, pose) are recorded at
// once and reach the mesh in the next update(). After update() returns, every
// tile touched by a change is rebuilt, every agent with a path has re-planned
// to its destination (a closed door blocks it, an opened one frees it), and
// agents have moved by dt. Agent positions lie on the mesh surface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_geometry.h"

class dtPathCorridor;

namespace ah::nav {

namespace detail {
struct WorldState;
}

// Bake parameters. Out-of-range values are reported and clamped into range.
struct NavBakeSettings {
    float cellSize = 0.25f;      // voxel size on XZ, units [0.05, 2]; smaller = finer and slower
    float cellHeight = 0.2f;     // voxel size on Y, units [0.02, 2]
    float agentRadius = 0.5f;    // walls are kept this far from the mesh, units [0, 10]
    float agentHeight = 2.0f;    // minimum headroom, units [0.1, 20]
    float agentMaxClimb = 0.4f;  // highest step walked up, units [0, 10]
    float agentMaxSlope = 45.0f; // steepest walkable floor, degrees [0, 89]
    int tileSize = 48;           // cells per tile side [16, 200]; obstacles reach at most
                                 // 8 tiles, so keep tileSize * cellSize above their size
    float edgeMaxError = 1.3f;   // contour simplification, cells [0.1, 3]
    int maxObstacles = 512;      // obstacles the tile cache can hold [1, 4096]
    int maxLayersPerTile = 4;    // floors stacked in one tile column [1, 16]
};

// The threads a fresh bake builds its tiles on: 0 (the default) for one a
// core, at most 8. The mesh, the stored file and the log are the same
// whatever the count.
void setBakeThreads(int threads);

struct NavBakeStats {
    int tilesX = 0, tilesZ = 0;  // tile grid
    int layers = 0;              // compressed tile layers in the cache
    int polygons = 0;            // polygons in the navigation mesh
    int skippedTriangles = 0;    // reported as bad input and left out
    double milliseconds = 0;     // wall time of the bake
    bool fromCache = false;      // loaded from the bake cache rather than baked
};

enum class PathStatus {
    None,      // no path: start or end not on the mesh
    Partial,   // ends at the reachable point closest to the target
    Complete,  // reaches the target
};

struct NavPath {
    PathStatus status = PathStatus::None;
    std::vector<Vec3> corners;  // from the start to the path's end, both included
    float length = 0;           // along the corners, units
    Vec3 target;                // the requested end snapped onto the mesh
};

// What a walk keeps between its steps (NavWorld::followPath): its end as
// snapped onto the mesh, for as long as the end and the mesh stand.
class NavRoute {
private:
    friend class NavWorld;
    Vec3 m_to, m_end;
    uint32_t m_endRef = 0;
    uint64_t m_meshEdits = 0;  // never the mesh's own count, which starts at 1
};

// Generous search box for snapping destinations and agent positions onto the
// mesh: 2 units across, 4 up and down.
inline constexpr Vec3 kSnapExtents{2, 4, 2};

// Ids carry a generation: a destroyed agent's or obstacle's id reads as stale
// (nullptr / false), never as someone else's.
struct NavAgentId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const NavAgentId&) const = default;
};
struct NavObstacleId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const NavObstacleId&) const = default;
};

struct NavAgentParams {
    float speed = 3.5f;             // top speed along the path, units/s [0, inf)
    float acceleration = 8.0f;      // units/s^2 (0 = never starts); also brakes
    float angularSpeed = 120.0f;    // turn rate of yaw() towards the velocity, degrees/s
    float stoppingDistance = 0.0f;  // stops once the remaining distance is within this, units
    bool autoBraking = true;        // slow down so as to stop at the stopping distance
};

class NavAgent {
public:
    NavAgentParams params;

    ~NavAgent();
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;

    Vec3 position() const { return m_position; }
    // Teleports onto the mesh near `p` (kSnapExtents) and re-plans to the
    // current destination. With no mesh near `p` the agent stands at `p`,
    // off the mesh, without a path, and false is returned.
    bool warp(Vec3 p);

    // Plans inside the call. On true: pathPending() is false, hasPath() is
    // true, destination() is `target` snapped onto the mesh and
    // remainingDistance() is the length along the new path, plus the straight
    // gap from the path's end to the destination when it is partial. On false
    // (no mesh near `target`, or the agent is off the mesh) the old path and
    // destination are kept.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return m_destination; }
    void resetPath();

    bool hasPath() const { return m_hasPath; }
    // Planning is synchronous, so a path is never pending; kept for callers
    // written against asynchronous planners.
    bool pathPending() const { return false; }
    bool pathPartial() const { return m_partial; }
    // Units; 0 without a path.
    float remainingDistance() const { return m_remaining; }
    // units/s; its magnitude never exceeds params.speed.
    Vec3 velocity() const { return m_velocity; }
    bool isOnMesh() const;

    // A stopped agent brakes to a halt and keeps its path.
    bool isStopped() const { return m_stopped; }
    void setStopped(bool stopped) { m_stopped = stopped; }

    // Facing in degrees [0, 360), turned towards the velocity at angularSpeed.
    float yaw() const { return m_yaw; }
    void setYaw(float degrees) { m_yaw = wrapAngle(degrees); }

    // Path corners ahead, from the position to the path's end (debug drawing).
    const std::vector<Vec3>& corners() const { return m_corners; }

private:
    friend class NavWorld;
    friend struct detail::WorldState;
    explicit NavAgent(detail::WorldState* world);

    bool snapOntoMesh(Vec3 p);
    bool plan(Vec3 target);
    // Moves the end of the path to `target` when a full plan would keep the
    // corridor: a complete path whose corridor holds the target's polygon, or
    // a partial one whose search saw every reachable polygon while the target
    // stays in the polygon it was in. False when it needs a full plan.
    bool retarget(Vec3 target);
    void refreshCorners();
    void step(float dt);

    detail::WorldState* m_world;
    std::unique_ptr<dtPathCorridor> m_corridor;
    Vec3 m_position;
    Vec3 m_destination;
    Vec3 m_requested;   // destination as asked, before snapping; re-planned towards
    Vec3 m_velocity;
    std::vector<Vec3> m_corners;
    float m_remaining = 0;
    float m_yaw = 0;
    uint32_t m_poly = 0;  // polygon under the agent; 0 = off the mesh
    uint32_t m_unreached = 0;  // a partial path: the target's polygon, none of the reachable ones; else 0
    bool m_hasPath = false;
    bool m_partial = false;
    bool m_stopped = false;
};

enum class ObstacleShape { Box, Cylinder };

// The carved footprint is the shape grown by the bake's agent radius, the same
// clearance walls get. One obstacle reaches at most 8 tiles.
struct NavObstacleDesc {
    ObstacleShape shape = ObstacleShape::Box;
    Vec3 center;                      // middle of the shape, world units
    float yaw = 0;                    // degrees about +Y (box only)
    Vec3 halfExtents{0.5f, 1, 0.5f};  // box, units
    float radius = 0.5f;              // cylinder, units
    float height = 2.0f;              // cylinder, units
    bool enabled = true;              // disabled = not in the mesh at all
    // When set, a moving obstacle stops carving; once it has stayed within
    // moveThreshold for timeToStationary it carves again at its new place.
    bool carveOnlyStationary = false;
    float moveThreshold = 0.1f;       // units (and the same number in degrees of yaw)
    float timeToStationary = 0.5f;    // seconds
};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Replaces the mesh. Bad triangles (out-of-range index, non-finite
    // vertex) are reported and skipped. Returns false, with an empty mesh,
    // when nothing walkable is left. Agents are snapped onto the new mesh and
    // obstacles carve it at the next update().
    bool bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
    // The same, through a cache of baked meshes in `cacheDir` keyed by the
    // geometry and settings: a stored mesh is loaded (the very mesh the bake
    // would give), otherwise the bake runs and is stored. A stored file that
    // fails its checks is ignored and replaced. An empty path never caches.
    bool bake(const NavGeometry& geometry, const NavBakeSettings& settings, const std::filesystem::path& cacheDir);
    // The same with the geometry made by `collect`, so that a stored mesh is
    // read after the geometry is let go (the two are never held at once);
    // it is made again only when the stored mesh is refused.
    bool bake(const std::function<NavGeometry()>& collect, const NavBakeSettings& settings,
              const std::filesystem::path& cacheDir);
    bool isBaked() const;
    const NavBakeSettings& settings() const;
    const NavBakeStats& bakeStats() const;

    // The mesh point nearest to `p` no further than `radius` away, if any.
    std::optional<Vec3> nearestPoint(Vec3 p, float radius) const;
    // Changes whenever the mesh does (a bake, a tile rebuilt for an obstacle):
    // a query's answer kept with it stands while it stays the same. Never 0.
    uint64_t meshEdits() const;
    // Straight-path corners from `from` to `to`, both snapped with kSnapExtents.
    NavPath findPath(Vec3 from, Vec3 to) const;
    // The same for a walk that asks again at each of its steps: `to` is
    // snapped again only when it moved or the mesh changed, and only the first
    // `maxCorners` corners are found (all with 0; `length` is over those).
    NavPath followPath(NavRoute& route, Vec3 from, Vec3 to, size_t maxCorners = 0) const;

    NavAgentId createAgent(Vec3 position, const NavAgentParams& params = {});
    void destroyAgent(NavAgentId id);
    NavAgent* agent(NavAgentId id);  // nullptr for a stale id
    const NavAgent* agent(NavAgentId id) const;

    NavObstacleId addObstacle(const NavObstacleDesc& desc);
    void removeObstacle(NavObstacleId id);
    void setObstacleEnabled(NavObstacleId id, bool enabled);
    void setObstaclePose(NavObstacleId id, Vec3 center, float yaw);
    const NavObstacleDesc* obstacle(NavObstacleId id) const;  // nullptr for a stale id
    // Whether the obstacle is cut out of the mesh as of the last update().
    bool isObstacleCarving(NavObstacleId id) const;

    // Applies obstacle changes to the mesh, re-plans what they invalidated,
    // then moves every agent by dt seconds.
    void update(float dt);

    // Every polygon's outline in world space, vertices in order (debug maps).
    std::vector<std::vector<Vec3>> polygonOutlines() const;

private:
    // Runs a bake into the state, then puts agents and obstacles on the new mesh.
    bool rebuild(const std::function<bool(detail::WorldState&)>& bakeInto);

    std::unique_ptr<detail::WorldState> m_state;
};

}  // namespace ah::nav

namespace ah {
using NavWorld = nav::NavWorld;
}
