#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace ah {
namespace {

BodyId addBoxBody(PhysicsWorld& w, Vec3 at, bool kinematic, uint64_t user = 3) {
    BodyDesc b;
    b.pose.position = at;
    b.kinematic = kinematic;
    b.userId = user;
    BodyId body = w.createBody(b);
    ColliderDesc c;
    c.body = body;
    c.shape = ShapeDesc::box({1, 1, 1});
    c.userId = user;
    w.createCollider(c);
    return body;
}

TEST(Bodies, KinematicSwitchLetsABodyFallAndLand) {
    PhysicsWorld w;
    test::addFloor(w);
    BodyId picture = addBoxBody(w, {0, 5, 0}, true);
    for (int i = 0; i < 20; ++i) w.step();
    EXPECT_EQ(w.bodyPose(picture).position.y, 5);
    EXPECT_TRUE(w.poseUpdates().empty());

    w.setBodyKinematic(picture, false);
    w.step();
    ASSERT_EQ(w.poseUpdates().size(), 1u);
    EXPECT_EQ(w.poseUpdates()[0].body, picture);
    EXPECT_EQ(w.poseUpdates()[0].userId, 3u);
    EXPECT_LT(w.poseUpdates()[0].pose.position.y, 5);
    for (int i = 0; i < 150; ++i) w.step();
    EXPECT_NEAR(w.bodyPose(picture).position.y, 0.5f, 0.05f);

    // Back to kinematic: it stays where it landed.
    w.setBodyKinematic(picture, true);
    Pose landed = w.bodyPose(picture);
    for (int i = 0; i < 10; ++i) w.step();
    EXPECT_EQ(w.bodyPose(picture).position, landed.position);
}

TEST(Bodies, GravitySwitchVelocityAndTeleport) {
    PhysicsWorld w;
    BodyId b = addBoxBody(w, {0, 5, 0}, false);
    w.setBodyUseGravity(b, false);
    w.setBodyVelocity(b, {1, 0, 0});
    for (int i = 0; i < 50; ++i) w.step();
    EXPECT_NEAR(w.bodyPose(b).position.x, 1, 0.01f);
    EXPECT_NEAR(w.bodyPose(b).position.y, 5, 1e-4f);

    w.setBodyPose(b, {{10, 10, 10}, {}});
    EXPECT_EQ(w.bodyPose(b).position, Vec3(10, 10, 10));
    auto hit = w.raycast({10, 20, 10}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 10.5f, 1e-3f);
}

TEST(Bodies, KinematicBodyPushesADynamicOne) {
    PhysicsWorld w;
    test::addFloor(w);
    BodyId crate = addBoxBody(w, {2, 0.5f, 0}, false, 4);
    BodyId door = addBoxBody(w, {0, 0.5f, 0}, true, 5);
    for (int i = 0; i < 10; ++i) w.step();
    float start = w.bodyPose(crate).position.x;
    for (int i = 1; i <= 60; ++i) {
        w.setBodyPose(door, {{i * 0.05f, 0.5f, 0}, {}});
        w.step();
    }
    EXPECT_GT(w.bodyPose(crate).position.x, start + 1.5f);
    // The pusher itself went exactly where it was told.
    EXPECT_NEAR(w.bodyPose(door).position.x, 3, 1e-5f);
}

TEST(Bodies, ASleepingBodyFallsWhenItsSupportGoes) {
    PhysicsWorld w;
    test::addFloor(w);
    ColliderId shelf = test::addStaticBox(w, {0, 2, 0}, {2, 0.2f, 2}, 2);
    BodyId vase = addBoxBody(w, {0, 3, 0}, false);
    for (int i = 0; i < 300; ++i) w.step();
    ASSERT_TRUE(w.poseUpdates().empty()) << "expected the vase to be asleep";
    EXPECT_NEAR(w.bodyPose(vase).position.y, 2.6f, 0.05f);
    w.setColliderEnabled(shelf, false);
    for (int i = 0; i < 100; ++i) w.step();
    EXPECT_NEAR(w.bodyPose(vase).position.y, 0.5f, 0.05f);
}

TEST(Bodies, DestroyingABodyRemovesItsColliders) {
    PhysicsWorld w;
    BodyId b = addBoxBody(w, {0, 0, 5}, true);
    EXPECT_EQ(w.colliderCount(), 1u);
    EXPECT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, 10));
    w.destroyBody(b);
    EXPECT_EQ(w.colliderCount(), 0u);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 10));
    w.step();
}

}  // namespace
}  // namespace ah
