// The navigation component layer: agents, obstacles and static test shapes on
// scene objects, and the per-world system that owns the NavWorld server.
//
// Bake. The mesh is baked from the scene's static geometry: every entity that
// is static and active in the hierarchy, through each of its enabled
// components that implements ShapeSource and says isNavigationGeometry().
// The bake is lazy: it runs the first time something needs the mesh after a
// scene (re)load or a change of bake settings (a path request, a nearest-point
// query, a warp, or the navigation phase of a frame). Agents and obstacles
// created before it wait off the mesh and are placed on it by the bake, so a
// level's settings may be set any time before its first frame.
//
// Frame. In the navigation phase NavSystem, in this order: bakes if due;
// copies each obstacle's pose and settings to the server; copies each agent's
// parameters, and warps agents whose entity gameplay moved (a teleport);
// updates the server by the frame time; writes agent positions and yaw back
// to their entities. An obstacle switched or moved before the navigation
// phase (Update, a tween) carves in that frame; after it (an animator, LateUpdate)
// in the next one.
//
// Units are world units and seconds; angles are degrees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/shape_source.h"
#include "platform/core/world.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/nav/nav_world.h"

namespace ah {

class NavMeshAgent;
class NavMeshObstacle;

class NavSystem : public EngineSystem {
public:
    explicit NavSystem(World& world);
    ~NavSystem() override;

    World& world() const { return m_world; }
    // The server, as it is: call ensureBaked() first when the mesh matters.
    nav::NavWorld& server() { return m_server; }

    // Settings from a level's "navigation" section: an object whose keys are
    // NavBakeSettings' field names ("cellSize", "agentRadius", ...). Unknown
    // keys and values of the wrong type are reported and left at the default;
    // out-of-range numbers are clamped by the bake. Null or an empty object
    // means all defaults. A change re-bakes when the mesh is next needed.
    // Unloading a scene resets them to the defaults.
    void setBakeSettings(const Json& section);
    void setBakeSettings(const nav::NavBakeSettings& settings);
    const nav::NavBakeSettings& bakeSettings() const { return m_settings; }

    // Bakes now if the scene was (re)loaded, the settings changed or
    // invalidateBake() was called since the last bake. True when a mesh is there.
    bool ensureBaked();
    // Static geometry changed outside a scene load: re-bake when next needed.
    void invalidateBake() { m_bakeDue = true; }
    int bakeCount() const { return m_bakeCount; }
    // Where baked meshes are kept between runs (see NavWorld::bake); empty,
    // the default, bakes every time.
    void setCacheDirectory(std::filesystem::path dir) { m_cacheDir = std::move(dir); }
    const std::filesystem::path& cacheDirectory() const { return m_cacheDir; }

    // Nearest mesh point no further than maxDistance from p; false (out
    // untouched) when there is none.
    bool samplePosition(Vec3 p, float maxDistance, Vec3& out);
    // A path as agents would plan it (ends snapped with nav::kSnapExtents);
    // status None when either end is off the mesh.
    nav::NavPath calculatePath(Vec3 from, Vec3 to);
    // The same along a kept route (nav::NavWorld::followPath).
    nav::NavPath followPath(nav::NavRoute& route, Vec3 from, Vec3 to, size_t maxCorners = 0);

    void navigation(float dt) override;
    void sceneUnloading() override;

    // --- used by the components -------------------------------------------
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    void addObstacle(NavMeshObstacle& o);
    void removeObstacle(NavMeshObstacle& o);

private:
    nav::NavGeometry collectGeometry() const;

    World& m_world;
    nav::NavWorld m_server;
    nav::NavBakeSettings m_settings;
    std::filesystem::path m_cacheDir;
    bool m_bakeDue = true;
    int m_bakedForLoad = -1;  // World::sceneLoadCount() of the last bake
    int m_bakeCount = 0;
    std::vector<NavMeshAgent*> m_agents;
    std::vector<NavMeshObstacle*> m_obstacles;
};

// The world's navigation system, added on first use.
NavSystem& navigation(World& world);

// A level's "navigation" section as bake settings: see setBakeSettings(). Each
// fault is appended to `errors` ("navigation.tileSize: expected an integer").
nav::NavBakeSettings parseNavBakeSettings(const Json& section, std::vector<std::string>& errors);
// The level section handler: parses and hands the settings to the world's
// NavSystem (the mesh bakes with them when first needed).
void applyNavigationSection(World& world, const Json& section, std::vector<std::string>& errors);

// Moves its entity along paths on the navigation mesh. The entity's position
// is the agent's point on the mesh plus baseOffset up; the agent turns the
// entity's yaw towards its velocity (pitch and roll are set to 0 when it
// turns). A position written by gameplay (more than kTeleportDistance from
// where the agent left the entity) warps the agent there; a yaw written by
// gameplay is taken over as the agent's facing.
//
// While the component is disabled or its entity inactive there is no server
// agent: queries read as "no path" and setDestination() fails. Enabled again,
// the agent starts afresh at the entity's position.
class NavMeshAgent : public Component {
public:
    static constexpr float kTeleportDistance = 1e-3f;  // units

    // Parameters, read by the server every frame (a change takes effect in the
    // next navigation phase; planning calls use them at once).
    float speed = 3.5f;             // top speed, units/s [0, inf)
    float acceleration = 8.0f;      // units/s^2, also used to brake
    float angularSpeed = 120.0f;    // yaw turn rate, degrees/s
    float stoppingDistance = 0.0f;  // stops once the remaining distance is within this, units
    bool autoBraking = true;        // slow down to stop at the stopping distance
    float baseOffset = 0.0f;        // entity height above the mesh surface, units
    bool isStopped = false;         // brakes to a halt and keeps the path

    // Plans inside the call. On true the path is not pending and
    // remainingDistance() is the length along the new path, plus the straight
    // gap from its end to the target when the target cannot be reached. A
    // target with no mesh near it, or an agent that is disabled or off the
    // mesh, returns false and keeps the old path.
    bool setDestination(Vec3 target);
    // The destination snapped onto the mesh (as last set), or the entity's
    // position without a path.
    Vec3 destination() const;
    // Teleports onto the mesh near `p` (and moves the entity there),
    // re-planning to the current destination. False with no mesh near `p`.
    bool warp(Vec3 p);
    void resetPath();

    bool hasPath() const;
    // Always false: planning happens inside setDestination().
    bool pathPending() const { return false; }
    bool pathPartial() const;
    // Units; 0 without a path.
    float remainingDistance() const;
    // units/s, as the agent moved in the last navigation phase.
    Vec3 velocity() const;
    bool isOnNavMesh() const;

    // The server agent, or null while disabled.
    nav::NavAgent* serverAgent() const;

    void describe(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    ~NavMeshAgent() override;

    // Operations for authored events and scenarios.
    void SetDestination(Vec3 target) { setDestination(target); }
    void Warp(Vec3 p) { warp(p); }
    void ResetPath() { resetPath(); }

private:
    friend class NavSystem;
    nav::NavAgentParams params() const;
    // Takes over what gameplay wrote to the transform since the agent last
    // wrote it: a moved entity warps, a turned one sets the facing.
    void syncFromTransform();
    void writeToTransform();
    Vec3 meshPointOfEntity() const;

    NavSystem* m_system = nullptr;
    nav::NavAgentId m_id;
    uint64_t m_seenVersion = 0;  // transform version after our last read or write
    Vec3 m_writtenPosition;      // entity position the agent last left
    float m_writtenYaw = 0;      // agent facing last taken from or written to the entity
};

// Shapes a NavMeshObstacle can take. Level files write the integer.
enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

// Carves its shape out of the navigation mesh while enabled and active (a
// locked door, a board across a gap). The shape is in the entity's local
// space: centre offset and size (box) or radius and height (capsule, carved as
// an upright cylinder) are scaled by the entity's scale; a box turns with the
// entity's yaw. It follows its entity: a moving obstacle carves at its new
// place, or with carveOnlyStationary only after it has rested for
// timeToStationary. With carving off it takes no part in the mesh at all
// (there is no local avoidance), so a blocking obstacle needs carving on.
class NavMeshObstacle : public Component, public LevelCheckable {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vec3 center;                  // local offset of the shape's middle, units
    Vec3 size{1, 1, 1};           // box, units
    float radius = 0.5f;          // capsule, units
    float height = 2.0f;          // capsule, units
    bool carving = true;
    bool carveOnlyStationary = true;
    float moveThreshold = 0.1f;     // units (and degrees of yaw) that count as moving
    float timeToStationary = 0.5f;  // seconds at rest before carving again

    // Whether the shape is cut out of the mesh as of the last navigation phase.
    bool isCarving() const;
    // The server obstacle; empty while disabled.
    nav::NavObstacleId serverId() const { return m_id; }

    void describe(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    ~NavMeshObstacle() override;
    void checkLevel(std::vector<std::string>& faults) const override;

private:
    friend class NavSystem;
    nav::NavObstacleDesc desc() const;
    // Pushes pose and settings to the server when they changed.
    void sync();

    NavSystem* m_system = nullptr;
    nav::NavObstacleId m_id;
    uint64_t m_seenVersion = 0;
    nav::NavObstacleDesc m_sent;  // what the server holds
};

// A solid box of static geometry for the bake (its top face is walkable
// floor). Levels normally get their geometry from colliders; this serves
// fixtures and geometry that has no collider.
class NavBox : public Component, public ShapeSource, public LevelCheckable {
public:
    Vec3 center;         // local, units
    Vec3 size{1, 1, 1};  // local, units
    bool walkable = true;  // false: blocks, but no polygon lies on top (a roof)

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const override;
    bool isWalkableSurface() const override { return walkable; }
    void describe(FieldVisitor& v) override;
    void checkLevel(std::vector<std::string>& faults) const override;
};

}  // namespace ah
