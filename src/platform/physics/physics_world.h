// The physics server: colliders, rigid bodies, character controllers, trigger
// events and ray casts, in scene units (metres) and seconds.
//
// Contracts the component layer relies on:
// - step() runs exactly one fixed step (fixedStep(), 0.02 s by default). Its
//   trigger events and dynamic pose updates are readable until the next step.
// - Poses set from outside take effect at once: ray casts, sweeps and
//   controller moves see them without waiting for a step. A dynamic body set to
//   a pose is teleported; a kinematic body moves there and pushes dynamic bodies
//   during the next step with the velocity that movement implies.
// - Trigger pairs. A pair of enabled colliders is tracked when at least one is
//   a trigger and at least one moves: it sits on a body (kinematic or dynamic),
//   is a character controller, or is animated (a static collider whose pose
//   has been set since it was created). Two never-moved static colliders never
//   form a pair, nor do two colliders of the same body. Overlap is decided by a narrow-phase
//   contact test, not by bounding boxes. Enter is reported on the first step a
//   pair overlaps, Stay on every later step, Exit on the first step it no
//   longer does. Disabling or destroying either side ends its pairs silently
//   (no Exit); enabling it again while still overlapping reports Enter at the
//   next step.
// - Ray casts never hit triggers and never report a collider that contains the
//   ray's origin (the ray passes through it). Mesh colliders contain nothing.
// - Character controllers are solid colliders for rays and triggers; they
//   collide with neither triggers nor the colliders they are told to ignore.
//   move() resolves everything inside the call.
// - Everything runs on one thread.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/physics_types.h"

namespace ah {

struct PhysicsConfig {
    Vec3 gravity{0, -9.81f, 0};  // m/s^2
    float fixedStep = 0.02f;     // seconds per step()
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsConfig& config = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: simulate, write dynamic poses back, compute trigger events.
    void step();
    float fixedStep() const;
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // Events and pose updates of the last step, in a stable order.
    std::span<const TriggerEvent> triggerEvents() const;
    std::span<const BodyPoseUpdate> poseUpdates() const;

    // --- Colliders -----------------------------------------------------------
    ColliderId createCollider(const ColliderDesc& desc);
    void destroyCollider(ColliderId id);  // silent for its trigger pairs
    bool isValid(ColliderId id) const;
    void setColliderEnabled(ColliderId id, bool enabled);
    bool colliderEnabled(ColliderId id) const;
    void setColliderTrigger(ColliderId id, bool trigger);
    bool colliderTrigger(ColliderId id) const;
    void setColliderLayer(ColliderId id, uint32_t layer);
    uint32_t colliderLayer(ColliderId id) const;
    uint64_t colliderUserId(ColliderId id) const;
    BodyId colliderBody(ColliderId id) const;
    // World pose for static colliders, pose relative to the body otherwise.
    void setColliderPose(ColliderId id, const Pose& pose);
    void setColliderScale(ColliderId id, Vec3 scale);
    // Replaces the shape (size, radius, centre...); the type may change too.
    void setColliderShape(ColliderId id, const ShapeDesc& shape);
    const ShapeDesc* colliderShape(ColliderId id) const;

    // --- Rigid bodies --------------------------------------------------------
    // A body is simulated once it has at least one enabled solid collider;
    // until then it stays at the pose last set.
    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId id);  // also destroys its colliders
    bool isValid(BodyId id) const;
    Pose bodyPose(BodyId id) const;
    void setBodyPose(BodyId id, const Pose& pose);
    void setBodyKinematic(BodyId id, bool kinematic);  // safe at any time
    bool bodyKinematic(BodyId id) const;
    void setBodyMass(BodyId id, float mass);
    void setBodyUseGravity(BodyId id, bool useGravity);
    Vec3 bodyVelocity(BodyId id) const;
    void setBodyVelocity(BodyId id, Vec3 velocity);
    Vec3 bodyAngularVelocity(BodyId id) const;  // radians/s
    void setBodyAngularVelocity(BodyId id, Vec3 velocity);

    // --- Joints ----------------------------------------------------------------
    // A joint acts while both its bodies are simulated. Destroying a body
    // destroys its joints.
    JointId createJoint(const JointDesc& desc);
    void destroyJoint(JointId id);
    bool isValid(JointId id) const;

    // --- Ray casts -----------------------------------------------------------
    // `direction` need not be unit; a zero direction or a non-positive
    // distance hits nothing. Distances beyond 1e5 are clamped.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      uint32_t layerMask = kDefaultRaycastMask) const;
    // Every hit along the ray (one per collider), nearest first, into `out`
    // (cleared first; its capacity is reused). Returns the count.
    size_t raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      std::vector<RaycastHit>& out) const;

    // --- Character controllers -----------------------------------------------
    ControllerId createController(const CharacterControllerDesc& desc);
    void destroyController(ControllerId id);
    bool isValid(ControllerId id) const;
    // Sweeps the capsule along `displacement`, sliding along what it hits,
    // stepping up ledges up to the step offset and refusing slopes steeper than
    // the slope limit. Updates the position and isGrounded(); returns the
    // collision flags of this move. Does nothing while the controller's
    // collider is disabled.
    uint8_t move(ControllerId id, Vec3 displacement);
    bool isGrounded(ControllerId id) const;
    uint8_t collisionFlags(ControllerId id) const;
    Vec3 controllerPosition(ControllerId id) const;
    // Teleport; the next move first pushes the capsule out of anything it overlaps.
    void setControllerPosition(ControllerId id, Vec3 position);
    float controllerHeight(ControllerId id) const;
    void setControllerHeight(ControllerId id, float height);
    Vec3 controllerCenter(ControllerId id) const;
    void setControllerCenter(ControllerId id, Vec3 center);
    float controllerRadius(ControllerId id) const;
    void setControllerRadius(ControllerId id, float radius);
    // The collider that stands for the controller in rays and trigger events;
    // enable, layer and user id are set through it.
    ColliderId controllerCollider(ControllerId id) const;
    // Colliders the controller passes through (the item it carries).
    void setControllerIgnores(ControllerId id, ColliderId collider, bool ignore);

    // Counts, for tests and tools.
    size_t colliderCount() const;
    size_t bodyCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

}  // namespace ah
