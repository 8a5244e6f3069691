#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace ah {
namespace {

// 5 m/s walking and a constant 10 m/s fall speed, per 0.02 s frame.
constexpr float kDt = 0.02f;
constexpr float kWalk = 5 * kDt;
constexpr float kFall = 10 * kDt;

struct ControllerScene : ::testing::Test {
    PhysicsWorld w;
    ControllerId player;
    void SetUp() override { test::addFloor(w); }
    void spawn(Vec3 at) {
        CharacterControllerDesc d;
        d.position = at;
        d.center = {0, 1, 0};
        d.radius = 0.5f;
        d.height = 2;
        d.userId = 42;
        player = w.createController(d);
    }
    void walk(Vec3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) w.move(player, perFrame);
    }
    Vec3 pos() const { return w.controllerPosition(player); }
};

TEST_F(ControllerScene, WalksOnTheFloorAndIsGroundedOnlyWhenPushedDown) {
    spawn({0, 0.5f, 0});
    walk({kWalk, -kFall, 0}, 50);
    EXPECT_TRUE(w.isGrounded(player));
    EXPECT_NEAR(pos().x, 5, 0.01f);
    EXPECT_NEAR(pos().y, 0, 0.05f);
    EXPECT_GE(pos().y, 0);
    // A purely horizontal move is not blocked from below.
    EXPECT_EQ(w.move(player, {kWalk, 0, 0}), kCollidedNone);
    EXPECT_FALSE(w.isGrounded(player));
    // Falling through the air: not grounded until it lands.
    w.setControllerPosition(player, {0, 3, 0});
    w.move(player, {0, -kFall, 0});
    EXPECT_FALSE(w.isGrounded(player));
    walk({0, -kFall, 0}, 20);
    EXPECT_TRUE(w.isGrounded(player));
    EXPECT_NEAR(pos().y, 0, 0.05f);
}

TEST_F(ControllerScene, SlidesAlongAWall) {
    test::addStaticBox(w, {2.5f, 1, 0}, {1, 2, 40}, 2);  // face at x = 2
    spawn({0, 0, 0});
    walk({kWalk, -kFall, kWalk}, 40);  // diagonal into the wall
    EXPECT_LE(pos().x, 1.5f);
    EXPECT_GT(pos().x, 1.4f);
    EXPECT_GT(pos().z, 3.5f);  // most of the 4 units along the wall survive
    EXPECT_TRUE(w.collisionFlags(player) & kCollidedSides);
}

TEST_F(ControllerScene, StaysGroundedWalkingDownATwentyDegreeSlope) {
    // A ramp descending along +X, top face through (0, 0.5 / cos 20, 0).
    const float angle = 20 * kDegToRad;
    test::addStaticBox(w, {0, 3, 0}, {20, 1, 6}, 3, Quat::euler(0, 0, -20));
    auto surface = [&](float x) { return 3 + 0.5f / std::cos(angle) - x * std::tan(angle); };
    spawn({-4, surface(-4) + 0.05f, 0});
    w.move(player, {0, -kFall, 0});
    for (int i = 0; i < 60; ++i) {
        w.move(player, {kWalk, -kFall, 0});
        ASSERT_TRUE(w.isGrounded(player)) << "frame " << i << " x " << pos().x;
    }
    EXPECT_GT(pos().x, 1.5f);
    // The capsule's lowest point rests on the slope: its centre is one radius
    // off the surface, measured along the normal.
    float centreToSurface = (pos().y + 0.5f - surface(pos().x)) * std::cos(angle);
    EXPECT_NEAR(centreToSurface, 0.5f, 0.05f);
}

TEST_F(ControllerScene, StepsOntoLowLedgesButNotWallsOrSteepSlopes) {
    struct Row {
        const char* name;
        float height;        // box obstacle height (0 = use the steep ramp)
        bool passes;
    } rows[] = {
        {"ledge below the step offset", 0.2f, true},
        {"wall", 1.0f, false},
        {"60 degree slope", 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PhysicsWorld scene;
        test::addFloor(scene);
        if (r.height > 0)
            test::addStaticBox(scene, {3, r.height / 2, 0}, {2, r.height, 6}, 2);
        else  // rises along +X from x ~ 1.5
            test::addStaticBox(scene, {3, 0, 0}, {2, 6, 6}, 2, Quat::euler(0, 0, 30));
        CharacterControllerDesc d;
        d.center = {0, 1, 0};
        ControllerId c = scene.createController(d);
        scene.move(c, {0, -kFall, 0});
        for (int i = 0; i < 60; ++i) scene.move(c, {kWalk, -kFall, 0});
        Vec3 p = scene.controllerPosition(c);
        if (r.passes) {
            EXPECT_GT(p.x, 5);
            EXPECT_NEAR(p.y, 0, 0.05f);  // back on the floor beyond the ledge
        } else {
            EXPECT_LT(p.x, 2.2f);
            EXPECT_LT(p.y, 0.35f);
        }
    }
}

// The school's flight: 34 steps of 0.254 over 0.353, each a box from the
// floor, climbed by the player's capsule (radius 0.35, step offset 0.3) at a
// walk. The capsule comes down on each step's edge; it must stand there, not
// slide back down the edge's rounded normal.
TEST(ControllerStairs, ClimbsAFlightOfStepsAtAWalk) {
    PhysicsWorld scene;
    test::addFloor(scene);
    const float rise = 0.254f, run = 0.353f;
    const int steps = 34;
    for (int i = 0; i < steps; ++i) {
        float top = (i + 1) * rise;
        test::addStaticBox(scene, {3 + i * run + run / 2, top / 2, 0}, {run, top, 4}, 2);
    }
    const float landing = steps * rise, end = 3 + steps * run;
    test::addStaticBox(scene, {end + 15, landing / 2, 0}, {30, landing, 4}, 2);
    CharacterControllerDesc d;
    d.center = {0, 0.8f, 0};
    d.radius = 0.35f;
    d.height = 1.6f;
    d.stepOffset = 0.3f;
    ControllerId c = scene.createController(d);
    scene.move(c, {0, -kFall, 0});
    for (int i = 0; i < 600; ++i) scene.move(c, {kWalk * 0.6f, -kFall, 0});
    Vec3 p = scene.controllerPosition(c);
    EXPECT_GT(p.x, end + 0.5f);
    EXPECT_NEAR(p.y, landing, 0.05f);
    // And back down again.
    for (int i = 0; i < 1000 && scene.controllerPosition(c).x > 1.5f; ++i) scene.move(c, {-kWalk * 0.6f, -kFall, 0});
    p = scene.controllerPosition(c);
    EXPECT_LT(p.x, 2.5f);
    EXPECT_NEAR(p.y, 0, 0.05f);
}

TEST_F(ControllerScene, HeightAndCentreChangeTheCapsuleAtOnce) {
    spawn({0, 0, 0});
    walk({0, -kFall, 0}, 3);
    auto hitsPlayer = [&](float y) {
        auto hit = w.raycast({-3, y, 0}, {1, 0, 0}, 10);
        return hit && hit->userId == 42;
    };
    EXPECT_TRUE(hitsPlayer(1.5f));
    w.setControllerHeight(player, 1);
    w.setControllerCenter(player, {0, 0.5f, 0});
    EXPECT_FALSE(hitsPlayer(1.5f));
    EXPECT_TRUE(hitsPlayer(0.5f));
    walk({kWalk, -kFall, 0}, 5);
    EXPECT_TRUE(w.isGrounded(player));
    EXPECT_NEAR(pos().y, 0, 0.05f);
    // Crouched, it fits under a 1.4-high beam it could not pass standing.
    test::addStaticBox(w, {3, 1.9f, 0}, {1, 1, 10}, 5);
    walk({kWalk, -kFall, 0}, 40);
    EXPECT_GT(pos().x, 4);
    w.setControllerHeight(player, 2);
    w.setControllerCenter(player, {0, 1, 0});
    walk({-kWalk, -kFall, 0}, 40);
    EXPECT_GT(pos().x, 3.4f);  // standing, the beam blocks the way back
}

TEST_F(ControllerScene, PassesThroughTriggersAndIgnoredColliders) {
    ColliderId carried = test::addStaticBox(w, {2, 1, 0}, {0.5f, 2, 2}, 8);
    test::addStaticBox(w, {4, 1, 0}, {0.5f, 2, 2}, 9, {}, 0, true);
    ColliderId wall = test::addStaticBox(w, {7, 1, 0}, {0.5f, 2, 2}, 10);
    spawn({0, 0, 0});
    w.setControllerIgnores(player, carried, true);
    walk({kWalk, -kFall, 0}, 100);
    EXPECT_NEAR(pos().x, 7 - 0.25f - 0.5f, 0.05f);  // stopped by the wall only
    w.setControllerIgnores(player, wall, true);
    walk({kWalk, -kFall, 0}, 10);
    EXPECT_GT(pos().x, 7);
}

TEST_F(ControllerScene, TeleportIntoAWallIsResolvedByTheNextMove) {
    test::addStaticBox(w, {2.5f, 1, 0}, {1, 2, 40}, 2);  // face at x = 2
    spawn({0, 0, 0});
    w.setControllerPosition(player, {1.8f, 0, 0});
    w.move(player, {0, -kFall, 0});
    EXPECT_LE(pos().x, 1.5f + 1e-3f);
    EXPECT_NEAR(pos().y, 0, 0.05f);
}

TEST_F(ControllerScene, DisabledControllerAndBadInputDoNotMoveIt) {
    spawn({0, 0, 0});
    w.move(player, {std::nanf(""), 0, 0});
    EXPECT_EQ(pos(), Vec3(0, 0, 0));
    w.setColliderEnabled(w.controllerCollider(player), false);
    w.move(player, {1, 0, 0});
    EXPECT_EQ(pos().x, 0);
    EXPECT_FALSE(w.raycast({-3, 1, 0}, {1, 0, 0}, 10));
}

}  // namespace
}  // namespace ah

