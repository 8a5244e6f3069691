#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace ah {
namespace {

enum class Kind { Controller, Kinematic, Dynamic, Static, TriggerOnKinematic };

// Something that can be put inside or outside a trigger volume at the origin.
struct Visitor {
    PhysicsWorld& w;
    Kind kind;
    ColliderId collider;
    BodyId body;
    ControllerId controller;

    Visitor(PhysicsWorld& world, Kind k, Vec3 at) : w(world), kind(k) {
        switch (kind) {
        case Kind::Controller: {
            CharacterControllerDesc d;
            d.position = at;
            d.center = {0, 0, 0};
            d.radius = 0.3f;
            d.height = 1.0f;
            d.userId = 77;
            controller = w.createController(d);
            collider = w.controllerCollider(controller);
            return;
        }
        case Kind::Static:
            collider = test::addStaticBox(w, at, {0.5f, 0.5f, 0.5f}, 77);
            return;
        default: {
            BodyDesc b;
            b.pose.position = at;
            b.kinematic = kind != Kind::Dynamic;
            b.useGravity = false;
            b.userId = 77;
            body = w.createBody(b);
            ColliderDesc c;
            c.shape = ShapeDesc::sphere(0.25f);
            c.body = body;
            c.userId = 77;
            c.trigger = kind == Kind::TriggerOnKinematic;
            collider = w.createCollider(c);
        }
        }
    }
    void moveTo(Vec3 p) {
        if (kind == Kind::Controller) w.setControllerPosition(controller, p);
        else if (kind == Kind::Static) w.setColliderPose(collider, {p, {}});
        else w.setBodyPose(body, {p, {}});
    }
    void destroy() {
        if (kind == Kind::Controller) w.destroyController(controller);
        else if (kind == Kind::Static) w.destroyCollider(collider);
        else w.destroyBody(body);
    }
};

// Actions applied before a step; the expected events of that step follow.
enum Act { In, Out, Hold, OffVisitor, OnVisitor, OffTrigger, OnTrigger, Destroy };

struct Case {
    std::string name;
    Kind kind;
    bool triggerIsSolid;  // the volume is a plain static collider (visitor must be a trigger)
    std::vector<Act> acts;
    std::string expected;  // one letter per step: E(nter) S(tay) X(exit) -(nothing)
};

std::string runCase(const Case& c) {
    PhysicsWorld w;
    ColliderId volume = test::addStaticBox(w, {0, 0, 0}, {2, 2, 2}, 5, {}, 0, !c.triggerIsSolid);
    Visitor v(w, c.kind, {10, 0, 0});
    std::string got;
    for (Act a : c.acts) {
        switch (a) {
        case In: v.moveTo({0.2f, 0, 0}); break;
        case Out: v.moveTo({10, 0, 0}); break;
        case Hold: break;
        case OffVisitor: w.setColliderEnabled(v.collider, false); break;
        case OnVisitor: w.setColliderEnabled(v.collider, true); break;
        case OffTrigger: w.setColliderEnabled(volume, false); break;
        case OnTrigger: w.setColliderEnabled(volume, true); break;
        case Destroy: v.destroy(); break;
        }
        w.step();
        auto events = w.triggerEvents();
        if (events.empty()) {
            got += '-';
            continue;
        }
        EXPECT_EQ(events.size(), 1u) << c.name;
        const TriggerEvent& e = events[0];
        got += e.type == TriggerEventType::Enter ? 'E' : e.type == TriggerEventType::Stay ? 'S' : 'X';
        // The trigger side comes first and both user ids travel with the event.
        if (c.triggerIsSolid) {
            EXPECT_EQ(e.trigger, v.collider) << c.name;
            EXPECT_EQ(e.otherUserId, 5u) << c.name;
        } else {
            EXPECT_EQ(e.trigger, volume) << c.name;
            EXPECT_EQ(e.otherUserId, 77u) << c.name;
        }
    }
    return got;
}

TEST(Triggers, EventSequences) {
    const std::vector<Act> walk{Hold, In, Hold, Hold, Out, Hold};
    const std::vector<Case> cases{
        {"controller walks through", Kind::Controller, false, walk, "-ESSX-"},
        {"kinematic body walks through", Kind::Kinematic, false, walk, "-ESSX-"},
        {"dynamic body walks through", Kind::Dynamic, false, walk, "-ESSX-"},
        {"static collider animated by its pose", Kind::Static, false, walk, "-ESSX-"},
        {"trigger on a body against a static solid", Kind::TriggerOnKinematic, true, walk, "-ESSX-"},
        {"visitor switched off inside: silent, on again: enter",
         Kind::Controller, false, {In, Hold, OffVisitor, Hold, OnVisitor, Hold, Out}, "ES--ESX"},
        {"volume switched off inside: silent, on again: enter",
         Kind::Kinematic, false, {In, OffTrigger, Hold, OnTrigger, Out}, "E--EX"},
        {"switched off, leaves, switched on outside: nothing",
         Kind::Controller, false, {In, OffVisitor, Out, OnVisitor, Hold}, "E----"},
        {"destroyed inside: no exit", Kind::Kinematic, false, {In, Hold, Destroy, Hold}, "ES--"},
    };
    for (const Case& c : cases) EXPECT_EQ(runCase(c), c.expected) << c.name;
}

// Bodies leaving or destroyed take their pairs out of the broadphase, which
// moves other pairs about in its list: every pair's answer stays its own.
TEST(Triggers, ACrowdInOneVolumeKeepsEachPairsAnswer) {
    PhysicsWorld w;
    ColliderId volume = test::addStaticBox(w, {0, 0, 0}, {4, 2, 4}, 5, {}, 0, true);
    std::vector<BodyId> bodies;
    std::vector<ColliderId> colliders;
    for (int i = 0; i < 6; ++i) {
        BodyDesc b;
        b.pose.position = {-1.5f + 0.6f * float(i), 0, 0};
        b.kinematic = true;
        b.userId = uint64_t(100 + i);
        bodies.push_back(w.createBody(b));
        ColliderDesc c;
        c.shape = ShapeDesc::sphere(0.25f);
        c.body = bodies.back();
        c.userId = b.userId;
        colliders.push_back(w.createCollider(c));
    }
    // One letter per visitor, in visitor order: E(nter) S(tay) X(exit) -(nothing).
    auto step = [&] {
        w.step();
        std::string got(colliders.size(), '-');
        for (const TriggerEvent& e : w.triggerEvents()) {
            EXPECT_EQ(e.trigger, volume);
            const size_t i = size_t(e.otherUserId - 100);
            got[i] = e.type == TriggerEventType::Enter ? 'E' : e.type == TriggerEventType::Stay ? 'S' : 'X';
        }
        return got;
    };
    auto place = [&](int i, Vec3 p) { w.setBodyPose(bodies[size_t(i)], {p, {}}); };
    EXPECT_EQ(step(), "EEEEEE");
    EXPECT_EQ(step(), "SSSSSS");
    w.destroyBody(bodies[1]);
    place(4, {20, 0, 0});
    EXPECT_EQ(step(), "S-SSXS");
    place(4, {0.9f, 0, 0.5f});
    place(0, {-20, 0, 0});
    EXPECT_EQ(step(), "X-SSES");
    place(5, {1.2f, 0, -0.5f});  // moved, still inside
    place(0, {-1.5f, 0, 0});
    EXPECT_EQ(step(), "E-SSSS");
    EXPECT_EQ(step(), "S-SSSS");
}

// Answers are kept while the objects move less than their distance from the
// boundary: however small the steps, a world that has watched every one of
// them must agree, step by step, with a world that sees only the last poses.
TEST(Triggers, SmallMovesAgreeWithAFreshWorldAtEveryStep) {
    struct Motion {
        const char* name;
        ShapeDesc mover;
        ShapeDesc volume;
        Pose (*pose)(int step);  // the mover's; the volume stays at the origin
    };
    const Motion motions[] = {
        {"sphere sliding onto a box", ShapeDesc::sphere(0.5f), ShapeDesc::box({1, 1, 1}),
         [](int k) { return Pose{{3.0f - 0.0073f * float(k), 0.2f, 0}, {}}; }},
        {"box turning its corner into a sphere", ShapeDesc::box({1, 1, 1}), ShapeDesc::sphere(0.5f),
         [](int k) { return Pose{{1.15f, 0, 0}, Quat::euler({0, 0.17f * float(k), 0})}; }},
        {"capsule tilting and sliding past a box's edge", ShapeDesc::capsule(0.3f, 2.0f), ShapeDesc::box({1, 2, 1}),
         [](int k) { return Pose{{1.5f - 0.004f * float(k), 1.2f, 0.3f}, Quat::euler({0, 0, 0.09f * float(k)})}; }},
    };
    auto build = [](PhysicsWorld& w, const Motion& m, const Pose& p) {
        ColliderDesc v;
        v.shape = m.volume;
        v.trigger = true;
        v.userId = 5;
        w.createCollider(v);
        BodyDesc b;
        b.pose = p;
        b.kinematic = true;
        BodyId body = w.createBody(b);
        ColliderDesc c;
        c.shape = m.mover;
        c.body = body;
        c.userId = 7;
        w.createCollider(c);
        return body;
    };
    for (const Motion& m : motions) {
        PhysicsWorld watched;
        BodyId body = build(watched, m, m.pose(0));
        int touching = 0;
        for (int k = 0; k < 400; ++k) {
            watched.setBodyPose(body, m.pose(k));
            watched.step();
            const bool seen = !watched.triggerEvents().empty() &&
                              watched.triggerEvents()[0].type != TriggerEventType::Exit;
            PhysicsWorld fresh;
            build(fresh, m, m.pose(k));
            fresh.step();
            ASSERT_EQ(seen, !fresh.triggerEvents().empty()) << m.name << ", step " << k;
            touching += seen;
        }
        // Each motion both touches and leaves the volume alone for a while.
        EXPECT_GT(touching, 10) << m.name;
        EXPECT_LT(touching, 390) << m.name;
    }
}

TEST(Triggers, OffAndOnBeforeTheNextStepEntersAgain) {
    PhysicsWorld w;
    ColliderId volume = test::addStaticBox(w, {0, 0, 0}, {2, 2, 2}, 5, {}, 0, true);
    Visitor v(w, Kind::Kinematic, {0, 0, 0});
    w.step();
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    w.setColliderEnabled(volume, false);
    w.setColliderEnabled(volume, true);
    w.step();
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    EXPECT_EQ(w.triggerEvents()[0].type, TriggerEventType::Enter);
}

TEST(Triggers, NeverMovedStaticsDoNotPairUntilOneIsAnimated) {
    PhysicsWorld w;
    test::addStaticBox(w, {0, 0, 0}, {2, 2, 2}, 5, {}, 0, true);
    ColliderId trigger2 = test::addStaticBox(w, {0.5f, 0, 0}, {1, 1, 1}, 6, {}, 0, true);
    ColliderId wall = test::addStaticBox(w, {-0.6f, 0, 0}, {1, 1, 1}, 7);
    w.step();
    EXPECT_TRUE(w.triggerEvents().empty());
    w.setColliderPose(wall, {{-0.55f, 0, 0}, {}});
    w.step();
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    EXPECT_EQ(w.triggerEvents()[0].other, wall);
    w.setColliderPose(trigger2, {{0.4f, 0, 0}, {}});
    w.step();
    // Now the second trigger moves too: it meets the volume and the wall.
    EXPECT_EQ(w.triggerEvents().size(), 3u);
}

TEST(Triggers, OverlapIsDecidedByShapeNotBounds) {
    PhysicsWorld w;
    ColliderDesc sphere;
    sphere.shape = ShapeDesc::sphere(1.0f);
    sphere.trigger = true;
    w.createCollider(sphere);
    // Inside the sphere's bounding box, outside the sphere.
    Visitor corner(w, Kind::Kinematic, {0.95f, 0.95f, 0.95f});
    w.step();
    EXPECT_TRUE(w.triggerEvents().empty());
    corner.moveTo({0.95f, 0, 0});
    w.step();
    EXPECT_EQ(w.triggerEvents().size(), 1u);
}

TEST(Triggers, CompoundBodyReportsTheChildThatOverlaps) {
    PhysicsWorld w;
    ColliderId volume = test::addStaticBox(w, {0, 0, 0}, {2, 2, 2}, 5, {}, 0, true);
    BodyDesc b;
    b.kinematic = true;
    b.pose.position = {3, 0, 0};
    BodyId body = w.createBody(b);
    ColliderDesc near, far;
    near.body = far.body = body;
    near.shape = far.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
    near.pose.position = {-2, 0, 0};  // world x = 1, inside the volume
    far.pose.position = {2, 0, 0};    // world x = 5
    near.userId = 11;
    far.userId = 12;
    ColliderId nearId = w.createCollider(near);
    w.createCollider(far);
    // A trigger on the same body overlapping its own colliders is no pair.
    ColliderDesc own;
    own.body = body;
    own.trigger = true;
    own.shape = ShapeDesc::sphere(3);
    ColliderId ownId = w.createCollider(own);
    w.step();
    // The volume meets the near child and the body's own trigger; the body's
    // trigger overlapping its siblings is no pair.
    std::vector<ColliderId> others;
    for (const TriggerEvent& e : w.triggerEvents()) {
        EXPECT_EQ(e.trigger, volume);
        others.push_back(e.other);
    }
    EXPECT_EQ(others, (std::vector<ColliderId>{nearId, ownId}));
}

TEST(Triggers, FallingBodyEntersVolumeBelow) {
    PhysicsWorld w;
    test::addStaticBox(w, {0, 0, 0}, {4, 1, 4}, 5, {}, 0, true);
    BodyDesc b;
    b.pose.position = {0, 2, 0};
    BodyId body = w.createBody(b);
    ColliderDesc c;
    c.body = body;
    c.shape = ShapeDesc::sphere(0.2f);
    w.createCollider(c);
    int steps = 0;
    while (w.triggerEvents().empty() && steps < 100) {
        w.step();
        ++steps;
    }
    ASSERT_FALSE(w.triggerEvents().empty());
    EXPECT_EQ(w.triggerEvents()[0].type, TriggerEventType::Enter);
    // Entered when the sphere's bottom crossed y = 0.5, not before.
    EXPECT_LT(w.bodyPose(body).position.y, 0.71f);
    EXPECT_GT(w.bodyPose(body).position.y, 0.3f);
}

}  // namespace
}  // namespace ah

namespace ah {

// Spheres, capsules and boxes touch when their cores (a point, a segment, a
// box shrunk by the margin) come within the sum of their margins: a box's
// corners and edges are rounded by its margin, except against another box.
// Each case sits 0.01 to one side of that line, on a face, off an edge and
// off a corner, turned and not.
TEST(Triggers, TouchingFollowsTheRoundedShapesOnBothSidesOfTheLine) {
    constexpr float kBoxMargin = 0.04f;
    const float diag = std::sqrt(3.0f), edge = std::sqrt(2.0f);
    struct Case {
        const char* name;
        ShapeDesc visitor;
        Vec3 at;
        Quat turn;
        bool touching;
    } cases[] = {
        {"sphere on a face, in", ShapeDesc::sphere(0.5f), {1.49f, 0, 0}, {}, true},
        {"sphere on a face, out", ShapeDesc::sphere(0.5f), {1.51f, 0, 0}, {}, false},
        // Touching the sharp corner, yet off the rounded one.
        {"sphere off the sharp corner", ShapeDesc::sphere(0.5f), Vec3{1, 1, 1} + Vec3{1, 1, 1} * (0.5f / diag), {},
         false},
        {"sphere at the rounded corner, in", ShapeDesc::sphere(0.5f),
         Vec3{1, 1, 1} * (1 - kBoxMargin) + Vec3{1, 1, 1} * ((0.5f + kBoxMargin - 0.01f) / diag), {}, true},
        {"sphere at the rounded corner, out", ShapeDesc::sphere(0.5f),
         Vec3{1, 1, 1} * (1 - kBoxMargin) + Vec3{1, 1, 1} * ((0.5f + kBoxMargin + 0.01f) / diag), {}, false},
        {"sphere off an edge, in", ShapeDesc::sphere(0.3f),
         Vec3{1 - kBoxMargin, 0, 1 - kBoxMargin} + Vec3{1, 0, 1} * ((0.3f + kBoxMargin - 0.01f) / edge), {}, true},
        {"sphere off an edge, out", ShapeDesc::sphere(0.3f),
         Vec3{1 - kBoxMargin, 0, 1 - kBoxMargin} + Vec3{1, 0, 1} * ((0.3f + kBoxMargin + 0.01f) / edge), {}, false},
        // An upright capsule beside a face and above the top.
        {"capsule beside a face, in", ShapeDesc::capsule(0.3f, 1.8f), {1.29f, 0.5f, 0}, {}, true},
        {"capsule beside a face, out", ShapeDesc::capsule(0.3f, 1.8f), {1.31f, 0.5f, 0}, {}, false},
        {"capsule above, in", ShapeDesc::capsule(0.3f, 1.8f), {0.3f, 1.89f, 0.2f}, {}, true},
        {"capsule above, out", ShapeDesc::capsule(0.3f, 1.8f), {0.3f, 1.91f, 0.2f}, {}, false},
        {"capsule along an edge, in", ShapeDesc::capsule(0.3f, 1.8f),
         Vec3{1 - kBoxMargin, 0, 1 - kBoxMargin} + Vec3{1, 0, 1} * ((0.3f + kBoxMargin - 0.01f) / edge), {}, true},
        {"capsule along an edge, out", ShapeDesc::capsule(0.3f, 1.8f),
         Vec3{1 - kBoxMargin, 0, 1 - kBoxMargin} + Vec3{1, 0, 1} * ((0.3f + kBoxMargin + 0.01f) / edge), {}, false},
        // Two boxes meet as sharp boxes: face to face, and a box turned with
        // its edge to a face.
        {"box face to face, in", ShapeDesc::box({1, 1, 1}), {1.49f, 0.2f, 0.1f}, {}, true},
        {"box face to face, out", ShapeDesc::box({1, 1, 1}), {1.51f, 0.2f, 0.1f}, {}, false},
        {"box edge to a face, in", ShapeDesc::box({1, 1, 1}), {1 + 0.5f * edge - 0.01f, 0, 0},
         Quat::euler({0, 45, 0}), true},
        {"box edge to a face, out", ShapeDesc::box({1, 1, 1}), {1 + 0.5f * edge + 0.01f, 0, 0},
         Quat::euler({0, 45, 0}), false},
        {"box well inside", ShapeDesc::box({0.5f, 0.5f, 0.5f}), {0.1f, 0.1f, 0.1f}, Quat::euler({10, 20, 30}),
         true},
    };
    for (const Quat& frame : {Quat{}, Quat::euler({0, 30, 0})}) {
        for (const Case& c : cases) {
            PhysicsWorld w;
            // The volume turned by `frame`, the visitor placed in its frame.
            test::addStaticBox(w, {5, 0, -3}, {2, 2, 2}, 5, frame, 0, true);
            BodyDesc b;
            b.kinematic = true;
            b.pose = {Vec3{5, 0, -3} + frame * c.at, frame * c.turn};
            BodyId body = w.createBody(b);
            ColliderDesc d;
            d.shape = c.visitor;
            d.body = body;
            d.userId = 77;
            w.createCollider(d);
            w.step();
            EXPECT_EQ(w.triggerEvents().size(), c.touching ? 1u : 0u) << c.name;
            // Still, and the same answer the next step.
            w.step();
            EXPECT_EQ(w.triggerEvents().size(), c.touching ? 1u : 0u) << c.name << " (held)";
        }
    }
}

}  // namespace ah
