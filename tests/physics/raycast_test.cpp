#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/random.h"

namespace ah {
namespace {

// A row of boxes along +Z: user 1 at z=5 (layer 0), user 2 at z=10 (layer 2,
// ignore-ray-cast), user 3 at z=15 (a trigger), user 4 at z=20 (layer 7).
struct RayScene : ::testing::Test {
    PhysicsWorld w;
    void SetUp() override {
        test::addStaticBox(w, {0, 0, 5}, {1, 1, 1}, 1);
        test::addStaticBox(w, {0, 0, 10}, {1, 1, 1}, 2, {}, kLayerIgnoreRaycast);
        test::addStaticBox(w, {0, 0, 15}, {1, 1, 1}, 3, {}, 0, true);
        test::addStaticBox(w, {0, 0, 20}, {1, 1, 1}, 4, {}, 7);
    }
};

TEST_F(RayScene, ClosestHitUnderMask) {
    struct Row {
        Vec3 origin;
        float maxDistance;
        uint32_t mask;
        uint64_t expectedUser;  // 0 = no hit
        float expectedDistance;
    } rows[] = {
        {{0, 0, 0}, 100, kDefaultRaycastMask, 1, 4.5f},        // nearest of several
        {{0, 0, 0}, 4.4f, kDefaultRaycastMask, 0, 0},          // stops short
        {{0, 0, 7}, 100, kDefaultRaycastMask, 4, 12.5f},       // skips layer 2 and the trigger
        {{0, 0, 7}, 100, kAllLayers, 2, 2.5f},                 // layer 2 with an explicit mask
        {{0, 0, 0}, 100, layerBit(7), 4, 19.5f},               // only layer 7
        {{0, 0, 0}, 100, 0, 0, 0},                             // empty mask
        {{0, 0, 5}, 100, kDefaultRaycastMask, 4, 14.5f},       // starts inside box 1: passes through
        {{0, 0, 5.5f}, 100, kDefaultRaycastMask, 4, 14},    // on its face counts as inside
    };
    for (const Row& r : rows) {
        auto hit = w.raycast(r.origin, {0, 0, 1}, r.maxDistance, r.mask);
        SCOPED_TRACE(testing::Message() << "origin z " << r.origin.z << " mask " << r.mask);
        if (!r.expectedUser) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->userId, r.expectedUser);
        EXPECT_NEAR(hit->distance, r.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit->point.z, r.origin.z + r.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    }
}

TEST_F(RayScene, RaycastAllListsEveryVisibleColliderNearestFirst) {
    std::vector<RaycastHit> hits;
    ASSERT_EQ(w.raycastAll({0, 0, 0}, {0, 0, 2}, 100, kDefaultRaycastMask, hits), 2u);
    EXPECT_EQ(hits[0].userId, 1u);
    EXPECT_EQ(hits[1].userId, 4u);
}

TEST_F(RayScene, DegenerateRaysHitNothing) {
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 0));
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, -5));
    const float nan = std::nanf("");
    EXPECT_FALSE(w.raycast({nan, 0, 0}, {0, 0, 1}, 10));
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, nan, 1}, 10));
    // An infinite distance is clamped, not refused.
    EXPECT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, INFINITY));
}

TEST(Raycast, SeesPosesSetSinceTheLastStep) {
    PhysicsWorld w;
    ColliderId box = test::addStaticBox(w, {0, 0, 5}, {1, 1, 1}, 1);
    w.setColliderPose(box, {{0, 0, 3}, {}});
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    BodyDesc b;
    b.kinematic = true;
    b.pose.position = {0, 0, 50};
    BodyId body = w.createBody(b);
    ColliderDesc c;
    c.body = body;
    c.userId = 9;
    c.shape = ShapeDesc::sphere(0.5f);
    w.createCollider(c);
    w.setBodyPose(body, {{0, 0, 1}, {}});
    hit = w.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 9u);
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);
}

TEST(Raycast, ShapesScaleRotationAndOriginInside) {
    PhysicsWorld w;
    // A box scaled 4x along X and rotated 90 degrees about Y spans z in [-2, 2].
    ColliderDesc box;
    box.shape = ShapeDesc::box({1, 1, 1});
    box.pose = {{0, 0, 10}, Quat::euler(0, 90, 0)};
    box.scale = {4, 1, 1};
    box.userId = 1;
    w.createCollider(box);
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8, 1e-3f);

    // A capsule's cap and a sphere with an offset centre; rays from inside pass.
    ColliderDesc cap;
    cap.shape = ShapeDesc::capsule(0.5f, 3, {0, 1, 0});
    cap.pose.position = {5, 0, 0};
    cap.userId = 2;
    w.createCollider(cap);
    hit = w.raycast({5, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 2u);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
    EXPECT_FALSE(w.raycast({5, 2.2f, 0}, {0, -1, 0}, 100));  // inside the upper cap

    // A floor mesh: a ray from below still hits it (meshes contain nothing).
    ColliderDesc mesh;
    mesh.shape = ShapeDesc::mesh({{-10, -3, -10}, {10, -3, -10}, {10, -3, 10}, {-10, -3, 10}},
                                 {0, 2, 1, 0, 3, 2});
    mesh.userId = 3;
    w.createCollider(mesh);
    hit = w.raycast({-5, 0, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 3u);
    EXPECT_NEAR(hit->distance, 3, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
    hit = w.raycast({-5, -6, 0}, {0, 1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->normal.y, -1, 1e-3f);
}

TEST(Raycast, DisabledAndDestroyedCollidersAreGone) {
    PhysicsWorld w;
    ColliderId a = test::addStaticBox(w, {0, 0, 5}, {1, 1, 1}, 1);
    ColliderId b = test::addStaticBox(w, {0, 0, 8}, {1, 1, 1}, 2);
    w.setColliderEnabled(a, false);
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1}, 100)->userId, 2u);
    w.destroyCollider(b);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_FALSE(w.isValid(b));
    // A stale handle is refused, even after its slot is reused.
    ColliderId c = test::addStaticBox(w, {0, 0, 9}, {1, 1, 1}, 3);
    EXPECT_EQ(c.index, b.index);
    w.setColliderEnabled(b, false);
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1}, 100)->userId, 3u);
}

// A ray asked again with nothing changed is answered from the last cast;
// every change to what rays see must make the next one cast afresh. The same
// ray before and after each change, through one world.
TEST(Raycast, RepeatedRaySeesEveryChange) {
    PhysicsWorld w;
    ColliderId near = test::addStaticBox(w, {0, 0, 5}, {1, 1, 1}, 1);
    test::addStaticBox(w, {0, 0, 30}, {1, 1, 1}, 9);
    BodyDesc bd;
    bd.kinematic = true;
    bd.pose.position = {0, 0, 50};
    BodyId body = w.createBody(bd);
    ColliderDesc bc;
    bc.body = body;
    bc.userId = 2;
    bc.shape = ShapeDesc::sphere(0.5f);
    w.createCollider(bc);
    CharacterControllerDesc cd;
    cd.position = {0, -1, 60};
    cd.userId = 3;
    ControllerId cc = w.createController(cd);

    struct Row {
        const char* change;
        std::function<void()> apply;
        uint64_t user;  // what the ray from the origin along +Z hits first after it
        float distance;
    } rows[] = {
        {"nothing", [] {}, 1, 4.5f},
        {"collider moved", [&] { w.setColliderPose(near, {{0, 0, 3}, {}}); }, 1, 2.5f},
        {"collider scaled", [&] { w.setColliderScale(near, {1, 1, 2}); }, 1, 2},
        {"collider reshaped", [&] { w.setColliderShape(near, ShapeDesc::box({1, 1, 0.5f})); }, 1, 2.5f},
        {"collider re-layered", [&] { w.setColliderLayer(near, kLayerIgnoreRaycast); }, 9, 29.5f},
        {"layer back", [&] { w.setColliderLayer(near, 0); }, 1, 2.5f},
        {"collider a trigger", [&] { w.setColliderTrigger(near, true); }, 9, 29.5f},
        {"trigger no more", [&] { w.setColliderTrigger(near, false); }, 1, 2.5f},
        {"collider switched off", [&] { w.setColliderEnabled(near, false); }, 9, 29.5f},
        {"body placed", [&] { w.setBodyPose(body, {{0, 0, 10}, {}}); }, 2, 9.5f},
        {"body dynamic, stepped", [&] {
             w.setBodyKinematic(body, false);
             for (int i = 0; i < 30; ++i) w.step();
         }, 9, 29.5f},
        {"controller placed", [&] { w.setControllerPosition(cc, {0, -1, 20}); }, 3, 19.5f},
        {"controller moved", [&] { w.move(cc, {0, 0, -8}); }, 3, 11.5f},
        {"controller raised", [&] { w.setControllerCenter(cc, {0, 5, 0}); }, 9, 29.5f},
        {"controller gone", [&] { w.destroyController(cc); }, 9, 29.5f},
        {"collider destroyed", [&] { w.destroyCollider(near); }, 9, 29.5f},
        {"collider made", [&] { test::addStaticBox(w, {0, 0, 7}, {1, 1, 1}, 4); }, 4, 6.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        w.raycast({0, 0, 0}, {0, 0, 1}, 100);  // answered before the change
        r.apply();
        for (int twice = 0; twice < 2; ++twice) {
            auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 100);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->userId, r.user);
            EXPECT_NEAR(hit->distance, r.distance, 1e-2f);
        }
    }
}

TEST(Raycast, BadMeshContentIsDroppedNotFatal) {
    PhysicsWorld w;
    ColliderDesc mesh;
    mesh.shape = ShapeDesc::mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7, 0});
    ColliderId id = w.createCollider(mesh);
    EXPECT_TRUE(w.isValid(id));
    EXPECT_FALSE(w.raycast({0.5f, 1, 0}, {0, -1, 0}, 10));
    w.step();
}

}  // namespace
}  // namespace ah

namespace ah {
namespace {

// The closest-hit ray solves plain boxes with an exact slab test; raycastAll
// keeps the general convex cast, whose boxes are rounded by the collision
// margin at their edges. Rays aimed at the boxes' middles (faces, not edges)
// must agree, boxes turned and scaled every way.
TEST(Raycast, BoxFastPathAgreesWithTheGeneralCast) {
    PhysicsWorld w;
    Random rng(99);
    std::vector<Vec3> centres;
    for (int i = 0; i < 12; ++i) {
        ColliderDesc box;
        box.shape = ShapeDesc::box({rng.range(0.5f, 3.0f), rng.range(0.5f, 3.0f), rng.range(0.5f, 3.0f)});
        box.pose = {rng.insideUnitSphere() * 12.0f,
                    Quat::euler(rng.range(0.0f, 360.0f), rng.range(0.0f, 360.0f), rng.range(0.0f, 360.0f))};
        box.scale = {rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f)};
        box.userId = uint64_t(i + 1);
        w.createCollider(box);
        centres.push_back(box.pose.position);
    }
    std::vector<RaycastHit> all;
    int hits = 0;
    for (int r = 0; r < 360; ++r) {
        Vec3 target = centres[size_t(r) % centres.size()] + rng.insideUnitSphere() * 0.1f;
        Vec3 origin = target + rng.onUnitSphere() * 25.0f;
        Vec3 dir = (target - origin).normalized();
        auto fast = w.raycast(origin, dir, 40);
        w.raycastAll(origin, dir, 40, kDefaultRaycastMask, all);
        ASSERT_EQ(fast.has_value(), !all.empty()) << "ray " << r;
        if (!fast) continue;
        ++hits;
        EXPECT_EQ(fast->userId, all.front().userId) << "ray " << r;
        // Within the collision margin (0.04) by which the general cast rounds a box.
        EXPECT_NEAR(fast->distance, all.front().distance, 3e-2f) << "ray " << r;
        EXPECT_LT(dot(fast->normal, dir), 0.0f) << "the normal faces the ray, ray " << r;
    }
    EXPECT_EQ(hits, 360);
}

}  // namespace
}  // namespace ah
