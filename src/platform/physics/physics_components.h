// The physics component layer: colliders, rigid bodies and the character
// controller on scene objects, and the per-world system that owns the
// PhysicsWorld server.
//
// PhysicsSystem works in the frame's fixed step:
//   physicsStep      push what gameplay changed (transforms, layers, fields)
//                    to the server, run one server step, write dynamic bodies'
//                    poses (and velocities) back to their entities.
//   physicsCallbacks deliver the step's trigger events.
// Every query (raycast, CharacterController::Move, ignoreCollider) first
// pushes transforms written since the last push, so a ray cast right after a
// teleport or a reparenting sees the new pose. Layer changes
// (Entity::setLayer) and field changes are applied at the next step.
//
// Who is simulated how:
// - A Collider with a Rigidbody on its entity, or on the nearest ancestor that
//   has one, is part of that body (a compound). Otherwise it is static; moving
//   its transform later makes it "animated" for trigger purposes (see
//   physics_world.h).
// - A transform written by gameplay reaches the server at the next push: a
//   dynamic body teleports, a kinematic one moves there (pushing dynamic
//   bodies during the step), a static collider moves. Writing a parent counts
//   for every collider below it. The write-back of a dynamic body's pose does
//   not count as a gameplay move.
// - Entity deactivation or disabling the collider component switches the
//   server collider off: its trigger pairs end silently (no Exit on either
//   side); switched on again while overlapping, both sides get Enter at the
//   next step. Destroying removes it (silently too).
// - Changing the structure (adding or destroying a Rigidbody, reparenting a
//   collider under another body) rebuilds the colliders concerned: their
//   trigger pairs end silently and start again with Enter.
//
// Server objects exist from a component's first Awake to its destruction;
// a component that never awakened (the level loader's trial copies) never
// touches the server.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/shape_source.h"
#include "platform/core/world.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/physics/physics_world.h"

namespace ah {

class Collider;
class Rigidbody;
class CharacterController;
class Joint;

// The closest hit of a ray cast. The pointers stay valid until the end of the
// frame (destruction is deferred); keep a Handle to hold on to them longer.
struct RayHit {
    Collider* collider = nullptr;
    Entity* entity = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider is part of, if any
    Vec3 point;
    Vec3 normal;  // unit, facing the ray's origin
    float distance = 0;  // scene units from the origin
};

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(World& world, const PhysicsConfig& config = {});
    ~PhysicsSystem() override;

    PhysicsWorld& server() { return m_server; }
    World& world() { return m_world; }

    // Brings the server up to date with gameplay: builds colliders, bodies and
    // controllers that awakened since, re-attaches restructured colliders, and
    // pushes transforms changed since the last push. Cost: one version
    // compare per collider when nothing changed.
    void syncTransforms();

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& out);
    // Every hit along the ray, nearest first, one per collider (cleared first).
    size_t raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      std::vector<RayHit>& out);

    // The component behind a server handle; null for stale handles.
    Collider* colliderFor(ColliderId id) const;
    Rigidbody* rigidbodyFor(BodyId id) const;

    void physicsStep(float fixedDt) override;
    void physicsCallbacks() override;

    // --- used by the components -------------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderSwitched(Collider& c, bool on);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void controllerIgnores(CharacterController& cc, Collider& other, bool ignore);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    // The collider's current transform is what the server has (after Move).
    void markSeen(Collider& c);

private:
    void buildPending();
    void buildBody(Rigidbody& b);
    void buildCollider(Collider& c);
    void buildController(CharacterController& cc);
    void releaseCollider(Collider& c);
    void markSubtreePending(Entity& e);
    void pushCollider(Collider& c);
    void watch(Collider& c);
    void unwatch(Collider& c);
    void syncState();
    void writeBack();
    void buildJoints();
    void deliver(TriggerEventType type, Collider& self, Collider& other);
    RayHit toRayHit(const RaycastHit& h) const;
    Rigidbody* owningBody(const Collider& c) const;

    World& m_world;
    PhysicsWorld m_server;
    std::vector<Collider*> m_colliders;  // registered (awakened, not destroyed), in awake order
    // Built colliders and the transform version last pushed, packed so that
    // the scan every query starts with stays a single pass over this array.
    struct Watch {
        const Transform* transform;
        uint64_t seen;
        Collider* collider;
};
    std::vector<Watch> m_watch;
    // Built colliders by the transform they follow, so that a sync visits
    // only those the world reports moved; scratch for that visit.
    std::unordered_map<const Transform*, std::vector<Collider*>> m_watchers;
    std::vector<Transform*> m_moved;
    std::vector<uint32_t> m_dirtyWatch;
    uint64_t m_watchEdits = 0;  // watch list changes, to tell when a sync must walk it all
    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_pending;    // to build or re-attach
    std::vector<Rigidbody*> m_pendingBodies;
    std::vector<Collider*> m_bySlot;     // server collider slot -> component
    std::vector<Rigidbody*> m_bodyBySlot;
    std::vector<CharacterController*> m_controllers;
    std::vector<Joint*> m_joints;  // enabled on active entities
    std::vector<TriggerEvent> m_events;  // the last step's, delivered in physicsCallbacks
    std::vector<RaycastHit> m_hits;
    std::vector<BodyPoseUpdate> m_writeOrder;  // writeBack's scratch
    uint64_t m_syncedVersion = 0;  // Transform::latestVersion() at the last full sync
    uint64_t m_layerEdits = 0;     // Entity::layerEdits() at the last syncState
};

// The world's physics system, created with the default config on first use.
PhysicsSystem& physics(World& world);

// Layer 2 is left out of the default mask (ignore-ray-cast).
inline constexpr uint32_t kDefaultLayerMask = kDefaultRaycastMask;

// Closest solid hit within maxDistance on the layers in `layerMask`. Triggers
// and colliders containing the origin are never hit.
bool raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& out);
inline bool raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, RayHit& out) {
    return raycast(world, origin, direction, maxDistance, kDefaultLayerMask, out);
}
size_t raycastAll(World& world, Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                  std::vector<RayHit>& out);

// --- colliders ------------------------------------------------------------------

// Base of every collider. The layer is the entity's (Entity::setLayer reaches
// the server at the next step); "enabled" is the component's enabled flag.
// Static solid colliders are navigation geometry.
class Collider : public Component, public ShapeSource, public LevelCheckable {
public:
    bool isTrigger = false;
    Vec3 center;  // shape offset in the entity's local frame, scene units (scaled with the entity)
    bool walkable = true;  // static solid: may the navigation mesh lie on top of it (false for roofs)

    ~Collider() override;
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The shape in the entity's frame, before the entity's scale.
    virtual ShapeDesc shape() const = 0;

    // The body this collider is part of; null for static colliders (and
    // before the first push after Awake).
    Rigidbody* attachedRigidbody() const { return m_body; }
    // Empty until the system has built it.
    ColliderId serverId() const { return m_id; }

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const override;
    bool isNavigationGeometry() const override { return !isTrigger && enabled(); }
    bool isWalkableSurface() const override { return walkable; }
    void checkLevel(std::vector<std::string>& faults) const override;

protected:
    // Small summary of the authored shape: a change of it rebuilds the server
    // shape at the next step.
    struct ShapeKey {
        ShapeType type = ShapeType::Box;
        Vec3 size;
        float radius = 0;
        float height = 0;
        Vec3 center;
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;
    virtual void checkShape(std::vector<std::string>& faults) const = 0;
    bool m_isController = false;
    // The shape key's fields differ from the applied ones. Boxes, spheres and
    // capsules compare their own fields in place (the per-step check of every
    // collider); any other collider goes through shapeKey.
    inline bool shapeChanged() const;
    bool otherShapeChanged() const;

private:
    friend class PhysicsSystem;
    friend class CharacterController;

    PhysicsSystem* m_system = nullptr;  // set from Awake to destruction
    ColliderId m_id;
    Rigidbody* m_body = nullptr;
    bool m_pending = false;
    // World::structureVersion() when every component of the entity was found
    // not to listen for Stay (0: not known).
    uint64_t m_stayQuietAt = 0;
    uint32_t m_watch = 0xFFFFFFFFu;  // index in PhysicsSystem::m_watch while built
    Pose m_appliedPose;
    Vec3 m_appliedScale{1, 1, 1};
    int m_appliedLayer = 0;
    bool m_appliedTrigger = false;
    ShapeKey m_appliedShape;
    enum class ShapeClass : uint8_t { Other, Box, Sphere, Capsule } m_shapeClass = ShapeClass::Other;
    ShapeClass shapeClass() const;  // this object's exact class, when one of the three
};

// An axis-aligned box in the entity's frame.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents, scene units, > 0

    void describe(FieldVisitor& v) override;
    ShapeDesc shape() const override { return ShapeDesc::box(size, center); }

protected:
    ShapeKey shapeKey() const override { return {ShapeType::Box, size, 0, 0, center}; }
    void checkShape(std::vector<std::string>& faults) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scene units, > 0

    void describe(FieldVisitor& v) override;
    ShapeDesc shape() const override { return ShapeDesc::sphere(radius, center); }

protected:
    ShapeKey shapeKey() const override { return {ShapeType::Sphere, {}, radius, 0, center}; }
    void checkShape(std::vector<std::string>& faults) const override;
};

// Upright capsule along the entity's local Y axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // scene units, > 0
    float height = 2.0f;  // full height including both caps, scene units; below 2 * radius acts as a sphere
    int direction = 1;    // axis of the capsule: only 1 (Y) is supported

    void describe(FieldVisitor& v) override;
    ShapeDesc shape() const override { return ShapeDesc::capsule(radius, height, center); }

protected:
    ShapeKey shapeKey() const override { return {ShapeType::Capsule, {}, radius, height, center}; }
    void checkShape(std::vector<std::string>& faults) const override;
};

// The applied key of a box, sphere or capsule came from its own shapeKey, so
// its type and the fields the class lacks hold: only the class's own fields
// can differ.
inline bool Collider::shapeChanged() const {
    const ShapeKey& a = m_appliedShape;
    switch (m_shapeClass) {
    case ShapeClass::Box:
        return !(static_cast<const BoxCollider*>(this)->size == a.size) || !(center == a.center);
    case ShapeClass::Sphere:
        return static_cast<const SphereCollider*>(this)->radius != a.radius || !(center == a.center);
    case ShapeClass::Capsule: {
        const auto* c = static_cast<const CapsuleCollider*>(this);
        return c->radius != a.radius || c->height != a.height || !(center == a.center);
    }
    case ShapeClass::Other:
        break;
    }
    return otherShapeChanged();
}

// A triangle mesh, static only (on a body it collides with nothing). Either
// authored triangles or a primitive:
//   "plane"  10 x 10 units in the local XZ plane, centred, facing +Y
//   "box"    the unit cube, centred
// The mesh is read when the collider is built (first push after Awake);
// later edits of the lists are not seen.
class MeshCollider : public Collider {
public:
    std::string primitive;       // "", "plane" or "box"; a primitive wins over the lists
    std::vector<Vec3> vertices;  // local space, scene units
    std::vector<int> triangles;  // three vertex indices per triangle, wound so cross(b-a, c-a) faces out

    void describe(FieldVisitor& v) override;
    ShapeDesc shape() const override;

protected:
    ShapeKey shapeKey() const override { return {ShapeType::Mesh, {}, 0, 0, {}}; }
    void checkShape(std::vector<std::string>& faults) const override;
};

// --- rigid bodies ---------------------------------------------------------------

// A simulated body for the colliders on its entity and on children without a
// Rigidbody of their own. The fields are the truth: gameplay (or a scenario)
// writes them and the system applies changes at the next step. After each
// step a moving dynamic body's velocity and angularVelocity are written back.
// A Rigidbody has no on/off of its own: with its entity inactive its
// colliders are off and it is not simulated.
class Rigidbody : public Component {
public:
    float mass = 1.0f;      // kg, > 0
    bool isKinematic = false;  // moved by its transform only; switchable at run time
    bool useGravity = true;
    Vec3 velocity;          // m/s
    Vec3 angularVelocity;   // radians/s

    ~Rigidbody() override;
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    BodyId serverId() const { return m_id; }

private:
    friend class PhysicsSystem;
    PhysicsSystem* m_system = nullptr;
    BodyId m_id;
    bool m_pending = false;
    std::vector<Collider*> m_attached;
    uint64_t m_seenVersion = 0;
    Pose m_appliedPose;
    float m_appliedMass = 1;
    bool m_appliedKinematic = false;
    bool m_appliedGravity = true;
    Vec3 m_appliedVelocity;
    Vec3 m_appliedAngular;
};

// --- joints -----------------------------------------------------------------------

// Joins this entity's Rigidbody to `connectedBody` (to the world when empty):
// the bones of a rag doll, a hanging sign. The joint is built at the first
// step at which both bodies exist, from their poses then; `anchor` and
// `axis` are in this entity's frame and read at that moment. A body that is
// rebuilt takes its joints along and they are built again at the next step.
// Disabling the component (or deactivating its entity) removes the joint.
class Joint : public Component, public LevelCheckable {
public:
    std::string kind = "ball";  // "ball", "hinge", "cone" (swing and twist) or "fixed"
    Handle<Rigidbody> connectedBody;
    Vec3 anchor;          // the shared point, in this entity's frame (scene units)
    Vec3 axis{1, 0, 0};   // hinge axis, or the cone's axis, in this entity's frame
    float lowerLimit = -45;  // hinge: degrees of this body's turn about the axis; lower > upper: free
    float upperLimit = 45;
    float swingLimit = 45;   // cone: half-angle of the swing, degrees
    float twistLimit = 30;   // cone: twist either way, degrees
    bool enableCollision = false;  // whether the joined bodies still collide with each other

    ~Joint() override;
    void describe(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // Empty until built (and again while one of its bodies is missing).
    JointId serverId() const { return m_id; }

private:
    friend class PhysicsSystem;
    PhysicsSystem* m_system = nullptr;
    JointId m_id;
};

// --- character controller -----------------------------------------------------

// A sweep-and-slide capsule that moves its entity. The capsule stays upright
// at the entity's position + center (center is not turned with the entity).
// It is a Collider for trigger events (the other side's `other`) and ray casts.
// Disabling the component suspends it: Move does nothing and its trigger
// pairs end silently (hiding and ladders rely on this). slopeLimit,
// stepOffset and skinWidth are read when it is built; center, radius and
// height apply live (before the next Move or step).
class CharacterController : public Collider {
public:
    float radius = 0.5f;       // scene units, > 0
    float height = 2.0f;       // full height including caps, scene units; never below 2 * radius
    float slopeLimit = 45.0f;  // degrees; steeper surfaces act as walls
    float stepOffset = 0.3f;   // scene units it may step up onto
    float skinWidth = 0.02f;   // scene units kept between the capsule and what it touches

    CharacterController();
    ~CharacterController() override;
    void describe(FieldVisitor& v) override;
    ShapeDesc shape() const override { return ShapeDesc::capsule(radius, height, center); }
    bool isNavigationGeometry() const override { return false; }

    // Sweeps the capsule along `displacement` (world, scene units), sliding
    // along what it meets, and moves the entity there inside the call.
    // Returns the CollisionFlagBits of this move and sets isGrounded(); 0 and
    // no movement while suspended.
    uint8_t Move(Vec3 displacement);
    bool isGrounded() const { return m_grounded; }
    uint8_t collisionFlags() const { return m_flags; }
    // The carried item: the controller passes through `other` (while ignored).
    void ignoreCollider(Collider& other, bool ignore = true);

    ControllerId controllerId() const { return m_controller; }

protected:
    ShapeKey shapeKey() const override { return {ShapeType::Capsule, {}, radius, height, center}; }
    void checkShape(std::vector<std::string>& faults) const override;

private:
    friend class PhysicsSystem;
    void applyLive();

    ControllerId m_controller;
    std::vector<Handle<Collider>> m_ignored;
    Vec3 m_appliedPosition;
    bool m_grounded = false;
    uint8_t m_flags = 0;
};

}  // namespace ah
