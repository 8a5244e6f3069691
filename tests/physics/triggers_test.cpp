#include <gtest/gtest.h>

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
