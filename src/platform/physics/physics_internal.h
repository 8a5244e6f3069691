// Private state of PhysicsWorld, shared by its translation units. Bullet stays
// behind this header.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace ah {

constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// Broadphase groups and what each pairs with. Pairs exist only where a trigger
// event could: never between two never-moved statics, nor between two solids
// that are not on bodies. The controller finds solids by sweeping, not by pairs.
// Animated colliders are static ones whose pose has been set since creation.
enum BroadphaseGroup : int {
    kGroupStaticSolid = 1,
    kGroupStaticTrigger = 2,
    kGroupMoving = 4,  // body compounds and triggers that ride on bodies
    kGroupController = 8,
    kGroupAnimatedSolid = 16,
    kGroupAnimatedTrigger = 32,
    kGroupAll = 63,
};
constexpr int kMaskStaticSolid = kGroupMoving | kGroupAnimatedTrigger;
constexpr int kMaskStaticTrigger = kGroupAll & ~kGroupStaticSolid & ~kGroupStaticTrigger;
constexpr int kMaskMoving = kGroupAll;
constexpr int kMaskController = kGroupStaticTrigger | kGroupMoving | kGroupAnimatedTrigger;
constexpr int kMaskAnimatedSolid = kGroupStaticTrigger | kGroupMoving | kGroupAnimatedTrigger;
constexpr int kMaskAnimatedTrigger = kGroupAll;

inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(const Pose& p) {
    return isFinite(p.position) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
           std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w);
}
// Non-finite numbers would poison Bullet's trees for good: refuse them loudly.
inline bool acceptFinite(bool ok, const char* what) {
    if (!ok) log::warn("physics: ", what, " given a non-finite value; ignored");
    return ok;
}

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) {
    Quat n = q.normalized();
    return {n.x, n.y, n.z, n.w};
}
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose fromBt(const btTransform& t) { return {fromBt(t.getOrigin()), fromBt(t.getRotation())}; }

// How an object moved between the last two trigger passes that saw it
// (worked out once a pass, for all the object's pairs).
struct ObjectMotion {
    uint64_t pass = 0;  // the trigger pass that last saw it; 0: never
    btTransform last;   // its world transform then
    bool still = false;  // the same, bit for bit, as at the pass before
    // Any point within r of its origin moved at most shift + turn * r.
    btScalar shift = 0, turn = 0;
};

struct ColliderSlot {
    uint32_t generation = 0;
    bool alive = false;

    ShapeDesc desc;
    Pose pose;  // world, or relative to the body
    Vec3 scale{1, 1, 1};
    uint64_t userId = 0;
    uint32_t layer = 0;
    bool trigger = false;
    bool enabled = true;
    bool animated = false;  // a static collider moved after creation
    uint32_t body = kNoSlot;
    uint32_t controller = kNoSlot;

    // Built from desc and scale.
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    btTransform shapeOffset = btTransform::getIdentity();  // the scaled centre
    btVector3 halfExtents{0, 0, 0};  // box, scaled
    btScalar radius = 0;             // sphere and capsule, scaled
    btScalar halfSegment = 0;        // capsule: half the distance between cap centres

    // Where the shape lives in the Bullet world.
    enum class Placement : uint8_t { None, Object, Compound } placement = Placement::None;
    std::unique_ptr<btCollisionObject> object;  // static, controller, or body trigger
    ObjectMotion motion;  // of object
};

struct BodySlot {
    uint32_t generation = 0;
    bool alive = false;

    Pose pose;
    float mass = 1;
    bool kinematic = false;
    bool useGravity = true;
    uint64_t userId = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    bool inWorld = false;
    std::vector<uint32_t> colliders;
    ObjectMotion motion;  // of rigid
};

struct ControllerSlot {
    uint32_t generation = 0;
    bool alive = false;

    uint32_t collider = kNoSlot;
    Vec3 position;
    Vec3 center;
    float radius = 0.5f;
    float height = 2;
    float slopeLimit = 45;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    bool grounded = false;
    uint8_t flags = 0;
    bool needsRecovery = true;
    std::vector<ColliderId> ignored;
};

struct JointSlot {
    uint32_t generation = 0;
    bool alive = false;
    uint32_t bodyA = kNoSlot;
    uint32_t bodyB = kNoSlot;  // kNoSlot: the world
    bool collideConnected = false;
    std::unique_ptr<btTypedConstraint> constraint;
    bool inWorld = false;
};

// Pair of collider slots, lower first, packed for sorting.
using PairKey = uint64_t;
inline PairKey makePair(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
inline uint32_t pairFirst(PairKey k) { return uint32_t(k >> 32); }
inline uint32_t pairSecond(PairKey k) { return uint32_t(k & 0xFFFFFFFFu); }

// The live slot behind a handle, or null (and a log line) for a stale one.
template <class Slot, class Id>
inline Slot* lookup(std::vector<Slot>& slots, Id id, const char* kind, const char* what) {
    if (id.valid() && id.index < slots.size()) {
        Slot& s = slots[id.index];
        if (s.alive && s.generation == id.generation) return &s;
    }
    log::warn("physics: ", what, " on a stale or empty ", kind, " handle");
    return nullptr;
}

// Takes a free slot (or a new one) and gives it the next generation.
template <class Slot>
inline uint32_t allocSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freeList) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    uint32_t generation = s.generation + 1;
    if (generation == 0) generation = 1;
    s = Slot{};
    s.generation = generation;
    s.alive = true;
    return index;
}

// The dynamics world, with the two per-step passes that walk every object
// narrowed to the objects they can act on. Bounds: a static object that is
// not kinematic is placed asleep and nothing wakes it, so only the others are
// looked at, in the world's own order (the broadphase sees the same calls as
// the full walk would make). Kinematic state: a kinematic body whose pose,
// interpolation pose and velocities are untouched since a save that found it
// at rest would be saved into the same values again.
// Islands: Bullet's island manager walks every object twice a step to give
// each static and kinematic one the island tag -1, companion -2 and hit
// fraction 1, which nothing else changes while it stays in the world. After
// one full pass since the last add or remove, only the dynamic bodies (in
// world order, with their places in it) are walked; the union find and the
// tags come out as the full pass makes them.
class SteppedWorld;
class SteppedIslands : public btSimulationIslandManager {
public:
    explicit SteppedIslands(SteppedWorld& world) : m_world(world) {}
    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* colWorld) override;

private:
    SteppedWorld& m_world;
    bool m_narrow = false;  // this step's update walked the dynamic bodies only
};

class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* config);
    ~SteppedWorld() override;

    void updateAabbs() override;
    // The bodies that are neither static nor kinematic (Bullet's own list).
    const btAlignedObjectArray<btRigidBody*>& dynamicBodies() const { return m_nonStaticRigidBodies; }
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        m_moversStale = m_islandsStale = true;
    }
    void removeCollisionObject(btCollisionObject* o) override {
        btDiscreteDynamicsWorld::removeCollisionObject(o);
        m_moversStale = m_islandsStale = true;
    }
    void removeRigidBody(btRigidBody* b) override {
        btDiscreteDynamicsWorld::removeRigidBody(b);
        m_moversStale = m_islandsStale = true;
    }
    // The dynamic objects in world order with their places in it, or false
    // when objects came or went since the last full island pass (which the
    // caller then makes, and reports with islandsWalked).
    bool islanders(const std::vector<std::pair<int, btCollisionObject*>>*& out);
    void islandsWalked() { m_islandsStale = false; }

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    void refreshMovers();
    std::vector<btCollisionObject*> m_movers;  // all but the static, in world order
    std::vector<btRigidBody*> m_kinematicBodies;
    std::vector<std::pair<int, btCollisionObject*>> m_islanders;  // dynamic: (place, object)
    bool m_moversStale = true;
    bool m_islandsStale = true;
    SteppedIslands m_islands{*this};
    btScalar m_savedStep = 0;  // the last kinematic save's step length
};

struct PhysicsWorld::Impl {
    PhysicsConfig config;

    // Bullet's default pools hold 4,096 contact manifolds and collision
    // algorithms each (4.4 MB, all touched when the pools are built); the
    // school holds about 120 manifolds and 550 pairs at once, and past the
    // pool Bullet allocates one by one.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }
    btDefaultCollisionConfiguration collisionConfig{poolSizes()};
    btCollisionDispatcher dispatcher{&collisionConfig};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};

    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<JointSlot> joints;
    std::vector<uint32_t> freeJoints;
    std::vector<ControllerSlot> controllers;
    std::vector<uint32_t> freeControllers;

    std::vector<PairKey> previousPairs;  // sorted
    std::vector<PairKey> currentPairs;
    // The trigger test of a pair is a function of the two objects' shapes,
    // placement and world transforms alone: a pair whose objects have not
    // moved since the last step gives what it gave then. Anything that
    // changes a shape or a placement (see shapesChanged) forgets them all.
    // A broadphase pair finds its memo through the pair's user word
    // (m_internalInfo1: zero when Bullet makes a pair, carried along when it
    // moves one in its array); the memos of pairs gone are taken back by a
    // sweep of those a step did not visit.
    struct PairMemo {
        const btCollisionObject* objectA = nullptr;
        const btCollisionObject* objectB = nullptr;
        const btCollisionShape* shapeA = nullptr;
        const btCollisionShape* shapeB = nullptr;
        uint64_t step = 0;   // the last step that visited it; 0 while free
        uint64_t epoch = 0;  // memoEpoch when found was worked out
        std::vector<PairKey> found;
        // How far the objects may move from where the answer was found, both
        // together, before it can change (0: not known), and how far each
        // one's parts reach from its origin.
        btScalar slack = 0, reachA = 0, reachB = 0;
        // What is left of the slack after the moves of the passes since (the
        // sum of each pass's bound is at least the bound of the whole move).
        // With no slack, the answer stands only while neither object moves.
        btScalar left = 0;
    };
    ObjectMotion& motionOf(const btCollisionObject* o, uint64_t pass);
    std::vector<PairMemo> pairMemos;
    std::vector<uint32_t> freeMemos;
    uint64_t memoEpoch = 1;
    uint64_t triggerStep = 0;
    void shapesChanged() { ++memoEpoch; }
    PairMemo& memoFor(btBroadphasePair& pair, const btCollisionObject* a, const btCollisionObject* b);
    // The step's pairs as gathered (in broadphase order), and the last
    // gathering with its sorted form: most steps gather the same list.
    std::vector<PairKey> gathered, lastGathered, lastSorted, scratchFound;
    std::vector<TriggerEvent> events;
    std::vector<BodyPoseUpdate> poseUpdates;

    // What a ray sees is a function of its ends, its mask and the placed
    // colliders alone. Every call that can change what a ray sees (a
    // collider made, moved, switched, reshaped or re-layered, a body placed,
    // a controller moved, a step) bumps `epoch`; a new mutating call must do
    // the same. A cast keeps, for its ends, the nearest hit on each layer;
    // until the epoch moves, the same ray under any mask is answered from
    // them, so the look components that each cast the camera's ray in a
    // frame (against their own layers) pay for one cast.
    struct LayerHit {
        float fraction = 2;  // along the ray; above 1: none
        uint32_t order = 0;  // which came first of equally near hits
        RaycastHit hit;
    };
    struct RayMemo {
        Vec3 origin, direction;
        float maxDistance = 0;
        uint64_t epoch = 0;  // 0: empty
        uint32_t layers = 0;  // layers with a hit
        std::array<LayerHit, 32> nearest;
    };
    static constexpr size_t kRayMemos = 4;
    std::array<RayMemo, kRayMemos> rayMemos{};
    size_t nextRayMemo = 0;
    uint64_t epoch = 1;
    void touched() { ++epoch; }

    explicit Impl(const PhysicsConfig& c);
    ~Impl();

    ColliderSlot* collider(ColliderId id, const char* what);
    const ColliderSlot* collider(ColliderId id, const char* what) const;
    BodySlot* body(BodyId id, const char* what);
    const BodySlot* body(BodyId id, const char* what) const;
    ControllerSlot* controller(ControllerId id, const char* what);
    const ControllerSlot* controller(ControllerId id, const char* what) const;
    ColliderId colliderId(uint32_t slot) const { return {slot, colliders[slot].generation}; }
    BodyId bodyId(uint32_t slot) const {
        return slot == kNoSlot ? BodyId{} : BodyId{slot, bodies[slot].generation};
    }

    uint32_t allocCollider();
    void buildShape(uint32_t slot);
    void place(uint32_t slot);
    void unplace(uint32_t slot);
    void syncObjectTransform(uint32_t slot);
    void refreshBody(uint32_t bodySlot);
    void applyBodyGravity(BodySlot& b);
    void syncBodyTriggers(const BodySlot& b);
    // Joints are in the world exactly while both their bodies are.
    void detachJoints(uint32_t bodySlot);
    void attachJoints(uint32_t bodySlot);
    void destroyJointSlot(uint32_t slot);
    void wakeNeighbours(btCollisionObject* object);
    void forgetPairs(uint32_t slot);
    void destroyColliderSlot(uint32_t slot);

    // Collider slot behind a Bullet object (and compound child index), or kNoSlot.
    uint32_t slotOf(const btCollisionObject* object, int childIndex) const;
    uint32_t slotOf(const btCollisionObjectWrapper* wrapper, int index) const;
    // World transform of the collider's shape (including its centre offset).
    btTransform shapeTransform(uint32_t slot) const;
    bool containsPoint(uint32_t slot, const btVector3& worldPoint) const;

    void computeTriggerPairs();
    void emitTriggerEvents();
};

}  // namespace ah
