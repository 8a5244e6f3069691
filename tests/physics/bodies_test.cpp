#include <gtest/gtest.h>

#include <algorithm>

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

// Islands are worked out in full only after objects come or go, and for the
// dynamic bodies alone otherwise. A second run that adds and removes a far
// object before every step, and so has the full passes every step, must
// evolve bit for bit the same: two stacks (two islands) that settle and
// sleep, a box dropped on one, a kinematic pusher, a box taken away.
TEST(Bodies, IslandsGiveWhatTheFullPassesGive) {
    auto run = [](bool fullEveryStep) {
        PhysicsWorld w;
        test::addFloor(w);
        std::vector<BodyId> boxes;
        for (int i = 0; i < 3; ++i) boxes.push_back(addBoxBody(w, {0.1f * i, 0.5f + 1.05f * i, 0}, false));
        for (int i = 0; i < 2; ++i) boxes.push_back(addBoxBody(w, {5, 0.5f + 1.05f * i, 0.2f * i}, false));
        BodyId pusher = addBoxBody(w, {5, 0.5f, -3}, true);
        std::vector<Pose> poses;
        for (int step = 0; step < 400; ++step) {
            if (fullEveryStep) w.destroyCollider(test::addStaticBox(w, {500, 500, 500}, {1, 1, 1}));
            if (step == 150) boxes.push_back(addBoxBody(w, {0.2f, 6, 0.1f}, false));
            if (step >= 200 && step < 260) w.setBodyPose(pusher, {{5, 0.5f, -3 + 0.04f * (step - 200)}, {}});
            if (step == 300) w.destroyBody(boxes[0]);
            w.step();
            if (step == 140) EXPECT_TRUE(w.poseUpdates().empty()) << "the stacks should sleep";
            for (BodyId b : boxes)
                if (w.isValid(b)) poses.push_back(w.bodyPose(b));
        }
        return poses;
    };
    const std::vector<Pose> narrow = run(false), full = run(true);
    ASSERT_EQ(narrow.size(), full.size());
    for (size_t i = 0; i < narrow.size(); ++i) {
        ASSERT_EQ(narrow[i].position, full[i].position) << "pose " << i;
        ASSERT_EQ(narrow[i].rotation, full[i].rotation) << "pose " << i;
    }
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

namespace ah {
namespace {

TEST(Joints, PendulumAndHingeLimits) {
    PhysicsWorld w;
    // A limb hung from the world by one end swings down and back up while its
    // end stays on the pivot.
    BodyDesc limbDesc;
    limbDesc.pose.position = {0.5f, 5, 0};
    BodyId limb = w.createBody(limbDesc);
    ColliderDesc bone;
    bone.body = limb;
    bone.shape = ShapeDesc::box({1, 0.2f, 0.2f});
    w.createCollider(bone);
    JointDesc ball;
    ball.type = JointType::Ball;
    ball.bodyA = limb;
    ball.anchor = {0, 5, 0};
    JointId pendulum = w.createJoint(ball);
    ASSERT_TRUE(w.isValid(pendulum));
    float lowest = 5;
    for (int i = 0; i < 100; ++i) {
        w.step();
        Pose p = w.bodyPose(limb);
        lowest = std::min(lowest, p.position.y);
        ASSERT_NEAR(distance(p.position + p.rotation * Vec3{-0.5f, 0, 0}, {0, 5, 0}), 0, 0.03f);
    }
    EXPECT_LT(lowest, 4.55f);      // it really swung down
    EXPECT_GT(w.bodyPose(limb).position.x, -0.6f);

    // A door leaf on a vertical hinge, limited to [0, 90] degrees, kicked hard.
    BodyDesc leafDesc;
    leafDesc.pose.position = {10.5f, 1, 0};
    leafDesc.useGravity = false;
    BodyId leaf = w.createBody(leafDesc);
    ColliderDesc board;
    board.body = leaf;
    board.shape = ShapeDesc::box({1, 2, 0.1f});
    w.createCollider(board);
    JointDesc hinge;
    hinge.type = JointType::Hinge;
    hinge.bodyA = leaf;
    hinge.anchor = {10, 1, 0};
    hinge.axis = {0, 1, 0};
    hinge.lowerDegrees = 0;  // the leaf's turn about the axis, positive as Quat::angleAxis
    hinge.upperDegrees = 90;
    w.createJoint(hinge);
    w.setBodyAngularVelocity(leaf, {0, 20, 0});
    float minYaw = 0, maxYaw = 0;
    for (int i = 0; i < 100; ++i) {
        w.step();
        Pose p = w.bodyPose(leaf);
        ASSERT_NEAR(distance(p.position, {10, 1, 0}), 0.5f, 0.03f);
        ASSERT_NEAR(p.position.y, 1, 0.02f);
        float yaw = p.rotation.eulerAngles().y;
        if (yaw > 180) yaw -= 360;
        minYaw = std::min(minYaw, yaw);
        maxYaw = std::max(maxYaw, yaw);
    }
    EXPECT_GT(minYaw, -6.0f);
    EXPECT_LT(maxYaw, 96.0f);
    EXPECT_GT(maxYaw, 80.0f);  // it swung all the way to the stop
    // Destroying the body takes its joints along.
    w.destroyBody(limb);
    EXPECT_FALSE(w.isValid(pendulum));
    w.step();
}

}  // namespace
}  // namespace ah
