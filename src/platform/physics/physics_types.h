// Plain data of the physics server: handles, shape and collider descriptions,
// query results and trigger events. No Bullet type appears here, so gameplay
// and the component layer can include it freely.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ah {

// A slot index plus a generation. A handle whose object was destroyed reads as
// stale: every call taking it does nothing (or returns an empty value) and logs.
template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = never valid
    constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const PhysicsHandle&) const = default;
};

using ColliderId = PhysicsHandle<struct ColliderTag>;
using BodyId = PhysicsHandle<struct BodyTag>;
using ControllerId = PhysicsHandle<struct ControllerTag>;
using JointId = PhysicsHandle<struct JointTag>;

// Layers 0-31; a mask is a set of layer bits.
constexpr uint32_t kLayerDefault = 0;
constexpr uint32_t kLayerIgnoreRaycast = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// What a ray cast without an explicit mask sees: everything but ignore-ray-cast.
constexpr uint32_t kDefaultRaycastMask = ~(1u << kLayerIgnoreRaycast);
constexpr uint32_t layerBit(uint32_t layer) { return 1u << (layer & 31u); }

struct Pose {
    Vec3 position;
    Quat rotation;
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// Dimensions are before the collider's world scale is applied. Values that are
// not positive are reported and replaced by a small positive size.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 size{1, 1, 1};  // box: full extents, scene units
    float radius = 0.5f;  // sphere and capsule, scene units
    float height = 2.0f;  // capsule: full height including both caps, along local Y
    Vec3 center;          // offset of the shape in the collider's frame (scaled with it)
    // Triangle mesh (static colliders only): three indices per triangle.
    // Triangles with an index out of range are reported and dropped.
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

    static ShapeDesc box(Vec3 size, Vec3 center = {}) {
        ShapeDesc d; d.type = ShapeType::Box; d.size = size; d.center = center; return d;
    }
    static ShapeDesc sphere(float radius, Vec3 center = {}) {
        ShapeDesc d; d.type = ShapeType::Sphere; d.radius = radius; d.center = center; return d;
    }
    static ShapeDesc capsule(float radius, float height, Vec3 center = {}) {
        ShapeDesc d; d.type = ShapeType::Capsule; d.radius = radius; d.height = height;
        d.center = center; return d;
    }
    static ShapeDesc mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
        ShapeDesc d; d.type = ShapeType::Mesh; d.vertices = std::move(vertices);
        d.indices = std::move(indices); return d;
    }
};

struct ColliderDesc {
    ShapeDesc shape;
    // Empty: a static collider, and `pose` is a world pose. Otherwise the
    // collider moves with that body and `pose` is relative to the body's pose.
    BodyId body;
    Pose pose;
    Vec3 scale{1, 1, 1};  // world (lossy) scale applied to the shape
    uint64_t userId = 0;  // the owner's scene-object id, reported by hits and events
    uint32_t layer = kLayerDefault;  // 0-31
    bool trigger = false;
    bool enabled = true;
};

struct BodyDesc {
    Pose pose;  // world pose of the body's origin (the owner's transform)
    float mass = 1.0f;  // kg; used while dynamic
    bool kinematic = false;
    bool useGravity = true;
    Vec3 velocity;  // m/s, initial linear velocity
    uint64_t userId = 0;
};

struct CharacterControllerDesc {
    Vec3 position;  // the owner's world position; the capsule sits at position + center
    Vec3 center{0, 1, 0};
    float radius = 0.5f;
    float height = 2.0f;       // full height including caps; never below 2 * radius
    float slopeLimit = 45.0f;  // degrees; steeper surfaces act as walls
    float stepOffset = 0.3f;   // scene units the controller may step up onto
    float skinWidth = 0.02f;   // gap kept between the capsule and what it touches
    uint64_t userId = 0;
    uint32_t layer = kLayerDefault;
};

// Rag-doll style joints between two bodies (or a body and the world).
enum class JointType : uint8_t {
    Ball,       // shared point, free rotation
    Hinge,      // rotation about `axis` only, within [lower, upper]
    ConeTwist,  // swing of `axis` within a cone, twist about it within a range
    Fixed,      // welded
};

struct JointDesc {
    JointType type = JointType::Ball;
    BodyId bodyA;
    BodyId bodyB;  // empty: joined to the world
    Vec3 anchor;   // world point where the bodies are joined, at creation
    Vec3 axis{1, 0, 0};  // world direction at creation: hinge axis, or cone-twist axis
    // Hinge limits: bodyA's turn about `axis` relative to bodyB, positive as
    // Quat::angleAxis. lower > upper means no limit.
    float lowerDegrees = -45;
    float upperDegrees = 45;
    float swingDegrees = 45;  // cone-twist: half-angle of the swing cone
    float twistDegrees = 30;  // cone-twist: twist either way
    bool collideConnected = false;  // whether the two bodies still collide
};

struct RaycastHit {
    ColliderId collider;
    BodyId body;  // empty for static colliders and controllers
    uint64_t userId = 0;
    Vec3 point;
    Vec3 normal;  // unit, facing the ray's origin
    float distance = 0;
};

enum CollisionFlagBits : uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,  // blocked from below by a walkable surface
};

enum class TriggerEventType : uint8_t { Enter, Stay, Exit };

// One per overlapping pair and step. `trigger` is the trigger side; when both
// sides are triggers it is the one created first (lower slot).
struct TriggerEvent {
    TriggerEventType type = TriggerEventType::Enter;
    ColliderId trigger;
    ColliderId other;
    uint64_t triggerUserId = 0;
    uint64_t otherUserId = 0;
};

// A dynamic body moved by the last step; the component layer copies the pose
// to the owner's transform.
struct BodyPoseUpdate {
    BodyId body;
    uint64_t userId = 0;
    Pose pose;
};

}  // namespace ah
