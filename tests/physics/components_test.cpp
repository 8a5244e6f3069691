// The component layer on a real World and the real server: triggers reaching
// components, transforms flowing both ways, queries, the controller, the
// navigation shape source, level checks and loading by registered name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/level/level.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/register.h"

namespace ah {
namespace {

// Records trigger callbacks as "Enter Other" / "Exit Other"; Stays are counted.
struct TriggerLog : Component {
    // Kept in delivery order, so a test compares the whole list at once and a missing, repeated or
    // unexpected event fails it.
    std::vector<std::string> events;
    // Keyed by the other entity's name, not by collider: two colliders on one entity add to the
    // same count, giving 2 per step.
    std::map<std::string, int> stays;
    void onTriggerEnter(Collider& o) override { events.push_back("Enter " + o.entity().name()); }
    void onTriggerStay(Collider& o) override { ++stays[o.entity().name()]; }
    void onTriggerExit(Collider& o) override { events.push_back("Exit " + o.entity().name()); }
    void clear() {
        events.clear();
        stays.clear();
    }
};

using Events = std::vector<std::string>;

// Gives each test its own World plus helpers that build entities in it. The World owns what they
// create, so the references they return last only until the test destroys the entity.
struct PhysicsScene : ::testing::Test {
    World world;
    // Tests rely on this to turn frames into step counts: runFrames(3) yields exactly three Stays
    // per touching pair.
    PhysicsScene() { world.setFixedFrameTime(0.02); }  // one fixed step per frame

    // A 40 x 1 x 40 floor whose top is at y = 0.
    Entity& floor() {
        Entity& e = world.createEntity("Floor");
        e.transform().setPosition({0, -0.5f, 0});
        e.addComponent<BoxCollider>().size = {40, 1, 40};
        return e;
    }
    // Both vectors are in world units: `at` is set as a world position even under a parent, and
    // `size` is the full edge length, so a face lies half of it from the centre.
    Entity& box(const char* name, Vec3 at, Vec3 size, bool trigger = false, Entity* parent = nullptr) {
        Entity& e = world.createEntity(name, parent);
        e.transform().setPosition(at);
        auto& b = e.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return e;
    }
    // The controller keeps its default shape unless the test changes it. Its position is at the
    // feet: standing on the floor reads y near 0.
    CharacterController& player(Vec3 at) {
        Entity& e = world.createEntity("Player");
        e.setTag("Player");
        e.transform().setPosition(at);
        return e.addComponent<CharacterController>();
    }
    // The mask is always explicit here. Tests that want the default mask, which leaves layer 2
    // out, call raycast without one.
    bool ray(Vec3 from, Vec3 dir, float dist, uint32_t mask, RayHit& hit) {
        return raycast(world, from, dir, dist, mask, hit);
    }
};

// --- triggers -----------------------------------------------------------------------

struct TriggerScene : PhysicsScene {
    // Plain pointers into objects owned by the world; they stay usable because no test here
    // destroys the zone or the player.
    Entity* zone = nullptr;
    CharacterController* cc = nullptr;
    TriggerLog* zoneLog = nullptr;
    TriggerLog* playerLog = nullptr;
    void SetUp() override {
        floor();
        // Spans z = 3 to 7 and y = 0 to 2. The player starts at z = 0, well outside, so the first
        // Enter happens during walkInto and not during set-up.
        zone = &box("Zone", {0, 1, 5}, {4, 2, 4}, true);
        zoneLog = &zone->addComponent<TriggerLog>();
        cc = &player({0, 0, 0});
        playerLog = &cc->entity().addComponent<TriggerLog>();
    }
    // Leaves the player standing in the middle of the zone: 25 moves of 0.2 make 5. A frame
    // follows each move so that the physics step sees the approach gradually and Stays build up.
    void walkInto() {
        for (int i = 0; i < 25; ++i) {
            // The downward part presses the capsule onto the floor on each move; the floor takes
            // it up, so the height does not drift.
            cc->Move({0, -0.2f, 0.2f});  // to z = 5
            world.frame();
        }
    }
};

TEST_F(TriggerScene, EnterStayExitReachEveryComponentOfBothSides) {
    // A disabled component on the zone still hears its trigger.
    auto& disabledLog = zone->addComponent<TriggerLog>();
    disabledLog.setEnabled(false);
    walkInto();
    EXPECT_EQ(zoneLog->events, Events{"Enter Player"});
    EXPECT_EQ(playerLog->events, Events{"Enter Zone"});
    EXPECT_EQ(disabledLog.events, Events{"Enter Player"});
    // A deliberately loose bound. The capsule's front, about 0.5 ahead of its centre, reaches z =
    // 3 after some 13 of the 25 moves, which leaves about a dozen frames inside.
    EXPECT_GT(zoneLog->stays["Player"], 5);
    // A Stay goes to both sides of the pair in the same step, so the two counts must match
    // whatever their value.
    EXPECT_EQ(zoneLog->stays["Player"], playerLog->stays["Zone"]);

    // 30 x 0.2 = 6 more, to z = 11: past the far face at z = 7 with the whole capsule clear.
    for (int i = 0; i < 30; ++i) {
        cc->Move({0, -0.2f, 0.2f});  // out through the far side
        world.frame();
    }
    EXPECT_EQ(zoneLog->events, (Events{"Enter Player", "Exit Player"}));
    EXPECT_EQ(playerLog->events, (Events{"Enter Zone", "Exit Zone"}));
    EXPECT_EQ(disabledLog.events, zoneLog->events);
}

TEST_F(TriggerScene, DeactivatingThePlayerInsideIsSilentAndReactivatingEntersAgain) {
    walkInto();
    zoneLog->clear();
    playerLog->clear();
    // The pair is dropped without an Exit, so gameplay code that pairs Enter with Exit cannot
    // count on one when an entity is deactivated.
    cc->entity().setActive(false);
    world.runFrames(5);
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(playerLog->events.empty());
    EXPECT_TRUE(zoneLog->stays.empty());

    // The player has not moved, yet an Enter is due: the old overlap was forgotten with the
    // deactivation, so it counts as new.
    cc->entity().setActive(true);
    world.frame();
    EXPECT_EQ(zoneLog->events, Events{"Enter Player"});
    EXPECT_EQ(playerLog->events, Events{"Enter Zone"});
}

TEST_F(TriggerScene, ADisabledTriggerColliderHearsNothingMore) {
    walkInto();
    zoneLog->clear();
    playerLog->clear();
    // Only the collider goes off; the zone's entity and its log stay active. The silence checked
    // below therefore comes from the collider, not from a listener that stopped hearing.
    zone->getComponent<BoxCollider>()->setEnabled(false);
    world.runFrames(3);
    for (int i = 0; i < 30; ++i) {
        // Goes from z = 5 to z = -1, out through the near face, where an enabled trigger would
        // have given an Exit.
        cc->Move({0, -0.2f, -0.2f});  // back out
        world.frame();
    }
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(zoneLog->stays.empty());
    EXPECT_TRUE(playerLog->events.empty());
}

TEST_F(TriggerScene, AHandlerSwitchingItsOwnTriggerOffStopsTheRestOfTheBatch) {
    // The zone's first handler disables the zone's collider on Enter: the
    // player side of the same event is not delivered after it.
    struct CloseOnEnter : Component {
        // Added after zoneLog, which still gets its Enter. The player's log gets none, because the
        // collider is already off when that side's turn comes. Delivery therefore has to recheck
        // the collider between callbacks and not just once per batch.
        void onTriggerEnter(Collider&) override { entity().getComponent<BoxCollider>()->setEnabled(false); }
    };
    zone->addComponent<CloseOnEnter>();
    walkInto();
    EXPECT_EQ(zoneLog->events, Events{"Enter Player"});
    EXPECT_TRUE(playerLog->events.empty());
    EXPECT_TRUE(zoneLog->stays.empty());
}

TEST_F(TriggerScene, AListenerAddedToAQuietSideHearsTheNextStay) {
    // A volume where no component listens: its Stays are skipped once seen
    // to be heard by no one. A listener added later, there or on a child,
    // hears every Stay from the next step on.
    Entity& quiet = box("Quiet", {0, 1, 5}, {4, 2, 4}, true);
    // Each collider forms its own pair with the player, so the counts below go up by 2 per step.
    quiet.addComponent<BoxCollider>().isTrigger = true;  // two colliders on one entity
    walkInto();
    // Drops the Stays gathered on the way in, whose number depends on when the capsule first
    // touched; from here on counts are exact.
    playerLog->clear();
    world.runFrames(3);
    EXPECT_EQ(playerLog->stays["Quiet"], 6);  // two pairs, three steps
    auto& late = quiet.addComponent<TriggerLog>();
    world.runFrames(4);
    // Two pairs over four steps: the new listener misses no step, although the quiet side was
    // being skipped before it arrived.
    EXPECT_EQ(late.stays["Player"], 8);
    // playerLog was not cleared in between, so this is 6 + 8. Its side had a listener all along
    // and must not be affected by the skipping on the other side.
    EXPECT_EQ(playerLog->stays["Quiet"], 14);
    late.setEnabled(false);  // disabled components still hear
    world.runFrames(1);
    // 8 from before plus one step of two pairs.
    EXPECT_EQ(late.stays["Player"], 10);
}

TEST_F(TriggerScene, TeleportingOutGivesExitAndIntoAnotherTriggerEnter) {
    walkInto();
    Entity& other = box("Other", {20, 1, 0}, {2, 2, 2}, true);
    auto& otherLog = other.addComponent<TriggerLog>();
    playerLog->clear();
    // Lands inside Other, which covers x = 19 to 21 and z = -1 to 1. A single frame has to report
    // both the pair that ended and the one that began.
    cc->transform().setPosition({20, 0, 0});
    world.frame();
    // The order of the two events within one step is not part of what is tested. Sorted, "Enter
    // Other" comes before "Exit Zone".
    std::sort(playerLog->events.begin(), playerLog->events.end());
    EXPECT_EQ(playerLog->events, (Events{"Enter Other", "Exit Zone"}));
    EXPECT_EQ(otherLog.events, Events{"Enter Player"});
}

// --- ray casts ------------------------------------------------------------------------

TEST_F(PhysicsScene, RayFromACameraHitsThroughTheMaskOnly) {
    Entity& cam = world.createEntity("Camera");
    cam.transform().setPosition({0, 1.6f, 0});
    // Half of the 0.5 depth puts the near face at z = 3 - 0.25 = 2.75, which is the distance
    // expected below.
    Entity& item = box("Item", {0, 1.6f, 3}, {0.5f, 0.5f, 0.5f});
    item.setLayer(7);

    RayHit hit;
    ASSERT_TRUE(ray(cam.transform().position(), cam.transform().forward(), 8, layerBit(7), hit));
    EXPECT_EQ(hit.entity, &item);
    EXPECT_EQ(hit.collider, item.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    // The same ray with the complementary mask: every layer except the item's, so it passes
    // through.
    EXPECT_FALSE(ray(cam.transform().position(), cam.transform().forward(), 8, ~layerBit(7), hit));
    // The right mask but a reach of 2.5, short of the face at 2.75.
    EXPECT_FALSE(ray(cam.transform().position(), cam.transform().forward(), 2.5f, layerBit(7), hit));
}

TEST_F(PhysicsScene, LayerChangesReachTheServerAtTheNextStep) {
    Entity& wall = box("Wall", {0, 1, 3}, {2, 2, 0.2f});
    RayHit hit;
    EXPECT_TRUE(raycast(world, {0, 1, 0}, {0, 0, 1}, 10, hit));
    wall.setLayer(kLayerIgnoreRaycast);
    // The layer is a plain write on the entity; the frame carries it to the server before the next
    // query.
    world.frame();
    EXPECT_FALSE(raycast(world, {0, 1, 0}, {0, 0, 1}, 10, hit));  // the default mask leaves layer 2 out
    EXPECT_TRUE(ray({0, 1, 0}, {0, 0, 1}, 10, layerBit(2), hit));
    wall.setLayer(8);
    world.frame();
    EXPECT_TRUE(ray({0, 1, 0}, {0, 0, 1}, 10, layerBit(8), hit));
}

// Shape fields written after the collider was built reach the server at the
// next step: a ray meets the new surface.
TEST_F(PhysicsScene, ShapeFieldEditsReachTheServerAtTheNextStep) {
    // One row per shape field. `add` builds the collider, `edit` then writes a single field
    // directly, with no call that announces the change, so the step itself has to notice it. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    struct Edit {
        const char* name;
        void (*add)(Entity&);
        void (*edit)(Entity&);
        Vec3 from, dir;
        float before, after;  // hit distances; after < 0: no hit
    };
    // The shapes sit at {0, 1, 0}. `front` looks along +Z from 10 away, so a half depth of 1 is
    // met at 9. `below` looks up from y = -10 and measures the capsule's lower end.
    const Vec3 front{0, 1, -10}, below{0, -10, 0};
    // Worked distances: box depth 2 to 4 moves the face from z = -1 to -2, so 9 becomes 8; moving
    // the centre by -1 does the same. A capsule of height 2 ends at y = 0, 10 above `below`; with
    // height 4 it ends at y = -1, which gives 9.
    const Edit edits[] = {
        {"box size", [](Entity& e) { e.addComponent<BoxCollider>().size = {2, 2, 2}; },
         [](Entity& e) { e.getComponent<BoxCollider>()->size = {2, 2, 4}; }, front, {0, 0, 1}, 9, 8},
        {"box centre", [](Entity& e) { e.addComponent<BoxCollider>().size = {2, 2, 2}; },
         [](Entity& e) { e.getComponent<BoxCollider>()->center = {0, 0, -1}; }, front, {0, 0, 1}, 9, 8},
        {"sphere radius", [](Entity& e) { e.addComponent<SphereCollider>().radius = 1; },
         [](Entity& e) { e.getComponent<SphereCollider>()->radius = 2; }, front, {0, 0, 1}, 9, 8},
        {"capsule radius", [](Entity& e) { e.addComponent<CapsuleCollider>().radius = 0.5f; },
         [](Entity& e) { e.getComponent<CapsuleCollider>()->radius = 1; }, front, {0, 0, 1}, 9.5f, 9},
        {"capsule height", [](Entity& e) { e.addComponent<CapsuleCollider>().radius = 0.5f; },
         [](Entity& e) { e.getComponent<CapsuleCollider>()->height = 4; }, below, {0, 1, 0}, 10, 9},
        {"box made a trigger", [](Entity& e) { e.addComponent<BoxCollider>().size = {2, 2, 2}; },
         [](Entity& e) { e.getComponent<BoxCollider>()->isTrigger = true; }, front, {0, 0, 1}, 9, -1},
    };
    for (const Edit& edit : edits) {
        Entity& e = world.createEntity(edit.name);
        e.transform().setPosition({0, 1, 0});
        edit.add(e);
        world.frame();
        RayHit hit;
        ASSERT_TRUE(raycast(world, edit.from, edit.dir, 20, hit)) << edit.name;
        EXPECT_NEAR(hit.distance, edit.before, 1e-3f) << edit.name;
        edit.edit(e);
        world.frame();
        const bool hitAfter = raycast(world, edit.from, edit.dir, 20, hit);
        EXPECT_EQ(hitAfter, edit.after >= 0) << edit.name;
        // Guarded so that a wrong hit or miss, already reported by the line above, is not followed
        // by a comparison with a meaningless distance.
        if (hitAfter && edit.after >= 0) EXPECT_NEAR(hit.distance, edit.after, 1e-3f) << edit.name;
        // The next shape is built at the same spot, so this one must be gone from the server first
        // or it would answer the next ray.
        world.destroy(e);
        world.frame();
    }
}

TEST_F(PhysicsScene, TriggersAndTheInsideOfTheOriginAreNotHit) {
    box("Zone", {0, 1, 2}, {1, 1, 1}, true);
    box("Around", {0, 1, 0}, {1, 1, 1});  // contains the origin
    Entity& wall = box("Wall", {0, 1, 5}, {2, 2, 0.2f});
    std::vector<RayHit> hits;
    // With all layers in the mask, Zone is left out only for being a trigger and Around only for
    // holding the origin, which leaves the wall.
    ASSERT_EQ(raycastAll(world, {0, 1, 0}, {0, 0, 1}, 10, kAllLayers, hits), 1u);
    EXPECT_EQ(hits[0].entity, &wall);
}

TEST_F(PhysicsScene, ItemParentedToAMovingHandIsHitWhereTheHandIs) {
    CharacterController& cc = player({0, 0, 0});
    Entity& hand = world.createEntity("Hand", &cc.entity());
    hand.transform().setLocalPosition({0.4f, 1.2f, 0.6f});
    // Starts far from the hand, so a hit at the hand later can only mean that the server followed
    // the reparenting.
    Entity& item = box("Key", {10, 0.2f, 10}, {0.2f, 0.2f, 0.2f});
    item.addComponent<Rigidbody>().isKinematic = true;
    item.setLayer(7);
    world.frame();

    item.setParent(&hand, false);
    // Puts the item exactly at the hand's origin, whatever local offset it had before.
    item.transform().setLocalPosition({});
    // The item is carried just ahead of the capsule; without this it would be an obstacle for the
    // player who holds it.
    cc.ignoreCollider(*item.getComponent<BoxCollider>());
    RayHit hit;
    // Starts 2 behind the given point and reaches 2 past it along Z. Layer 7 holds the item alone,
    // so the player's own capsule cannot be hit instead.
    auto handRay = [&](Vec3 handAt) { return ray(handAt - Vec3{0, 0, 2}, {0, 0, 1}, 4, layerBit(7), hit); };
    // Pose changes have to be visible to a query without a frame in between, unlike the layer and
    // shape edits tested above, which are given one.
    EXPECT_TRUE(handRay({0.4f, 1.2f, 0.6f}));  // before any step
    EXPECT_EQ(hit.entity, &item);
    EXPECT_FALSE(handRay({10, 0.2f, 10}));

    // The player walks; the hand and the item go along, without a step between.
    floor();
    // 10 x 0.5 carries the hand from x = 0.4 to 5.4. The floor was created just before, and the
    // moves must already rest on it: otherwise the -0.1 parts would add up to 1 and the rays at y
    // = 1.2 would miss.
    for (int i = 0; i < 10; ++i) cc.Move({0.5f, -0.1f, 0});
    EXPECT_TRUE(handRay({5.4f, 1.2f, 0.6f}));
    EXPECT_FALSE(handRay({0.4f, 1.2f, 0.6f}));
    // The carried item never blocks its carrier: walking "into" it is free.
    EXPECT_EQ(cc.Move({0, -0.1f, 0.3f}) & kCollidedSides, 0);
    world.frame();
    EXPECT_TRUE(handRay({5.4f, 1.2f, 0.9f}));
    EXPECT_EQ(hit.rigidbody, item.getComponent<Rigidbody>());
}

TEST_F(PhysicsScene, MeshPrimitivePlaneIsHitFromAbove) {
    Entity& e = world.createEntity("Ground");
    e.transform().setPosition({0, 2, 0});
    e.addComponent<MeshCollider>().primitive = "plane";
    RayHit hit;
    // The plane reaches 5 to each side of the entity, so {4, -4} is near a corner but still on it,
    // while x = 6 below is off the edge.
    ASSERT_TRUE(raycast(world, {4, 5, -4}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);
    EXPECT_FALSE(raycast(world, {6, 5, 0}, {0, -1, 0}, 10, hit));  // the plane is 10 x 10
}

// --- rigid bodies ------------------------------------------------------------------------

TEST_F(PhysicsScene, ASwitchedOffKinematicFallsAndItsEntityFollows) {
    floor();
    Entity& item = box("Ball", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    // It has a collider but no Rigidbody of its own, so it belongs to the nearest body above it,
    // the ball's.
    Entity& child = box("Handle", {0, 3, 0.5f}, {0.2f, 0.2f, 0.2f}, false, &item);  // part of the body
    auto& rb = item.addComponent<Rigidbody>();
    rb.isKinematic = true;
    world.runFrames(20);
    EXPECT_FLOAT_EQ(item.transform().position().y, 3);
    EXPECT_EQ(child.getComponent<BoxCollider>()->attachedRigidbody(), &rb);

    rb.isKinematic = false;
    world.runFrames(10);
    // The bounds are loose: 10 frames are 0.2 s, and with gravity near 9.8 that makes a drop of
    // about 0.2 and a speed of about 2.
    EXPECT_LT(item.transform().position().y, 2.9f);
    EXPECT_LT(rb.velocity.y, -1);  // written back
    world.runFrames(150);
    // At rest on the floor (lowest point is the child's 0.1 half height or
    // the body's 0.25, depending on how it tipped).
    EXPECT_LT(item.transform().position().y, 0.8f);
    EXPECT_GT(item.transform().position().y, 0.05f);
    // Asleep: writing its pose back never counted as a gameplay move.
    EXPECT_TRUE(physics(world).server().poseUpdates().empty());
    RayHit hit;
    // The resting pose is not predictable, so the ray is aimed down at the child's current place.
    // Whether it meets the child or the body's own box, both report the same rigidbody.
    Vec3 top = child.transform().position() + Vec3{0, 2, 0};
    ASSERT_TRUE(raycast(world, top, {0, -1, 0}, 3, hit));
    EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(PhysicsScene, DestroyingARigidbodyLeavesItsCollidersStatic) {
    floor();
    Entity& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    auto& rb = crate.addComponent<Rigidbody>();
    world.runFrames(5);
    float y = crate.transform().position().y;
    // Destroys the component, not the entity. The height was read just before, so any further fall
    // in the next 20 frames shows up.
    world.destroy(rb);
    world.runFrames(20);
    EXPECT_FLOAT_EQ(crate.transform().position().y, y);
    EXPECT_EQ(crate.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    RayHit hit;
    ASSERT_TRUE(raycast(world, {0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.entity, &crate);
    // The collider must leave the server along with its entity: the same ray now reaches the
    // floor.
    world.destroy(crate);
    world.frame();
    ASSERT_TRUE(raycast(world, {0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.entity->name(), "Floor");
}

TEST_F(PhysicsScene, ReparentingAColliderUnderABodyJoinsIt) {
    Entity& cart = box("Cart", {0, 1, 0}, {1, 1, 1});
    auto& rb = cart.addComponent<Rigidbody>();
    rb.isKinematic = true;
    Entity& lid = box("Lid", {5, 1, 0}, {1, 0.2f, 1});
    box("Other", {-5, 1, 0}, {1, 1, 1});  // more colliders behind it in the scan
    world.frame();
    // Keeps the lid's world place, 5 to the side of the cart. Moving the cart to z = 10 then has
    // to take it to {5, 1, 10}.
    lid.setParent(&cart);
    cart.transform().setPosition({0, 1, 10});
    RayHit hit;
    // No frame has run since the reparenting, so the query itself must see both the new owner and
    // the new pose.
    ASSERT_TRUE(raycast(world, {5, 5, 10}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.entity, &lid);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_FALSE(raycast(world, {5, 5, 0}, {0, -1, 0}, 10, hit));
    // The lid stays at {5, 1, 10} when detached. The same ray still hits it, but no body is
    // reported any more.
    lid.setParent(nullptr);
    world.frame();
    ASSERT_TRUE(raycast(world, {5, 5, 10}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// --- character controller ---------------------------------------------------------------

TEST_F(PhysicsScene, ControllerWalksAlongTheFloorAndSlidesAlongAWall) {
    floor();
    box("Wall", {2.5f, 1, 0}, {1, 2, 40});  // face at x = 2
    CharacterController& cc = player({0, 0.5f, 0});
    uint8_t flags = 0;
    // 40 x 0.1 would reach 4 on both axes. The wall holds x at one radius from its face, 2 - 0.5 =
    // 1.5, while the movement along z is kept.
    for (int i = 0; i < 40; ++i) flags = cc.Move({0.1f, -0.2f, 0.1f});  // diagonal into the wall
    Vec3 p = cc.transform().position();
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_TRUE(flags & kCollidedBelow);
    EXPECT_TRUE(flags & kCollidedSides);
    EXPECT_NEAR(p.y, 0, 0.05f);
    EXPECT_GT(p.x, 1.4f);
    EXPECT_LE(p.x, 1.5f);
    EXPECT_GT(p.z, 3.5f);

    // Teleported by a transform write, it walks on from the new place.
    cc.transform().setPosition({-10, 0, -10});
    // 10 x 0.1 from x = -10 gives -9. A controller that still held its own old position would go
    // on from beside the wall.
    for (int i = 0; i < 10; ++i) cc.Move({0.1f, -0.2f, 0});
    EXPECT_NEAR(cc.transform().position().x, -9, 0.01f);
    EXPECT_NEAR(cc.transform().position().z, -10, 0.01f);

    // Suspended, it does nothing at all.
    cc.setEnabled(false);
    // A disabled controller returns no flags, so not even the floor or a wall it touches is
    // reported.
    EXPECT_EQ(cc.Move({1, 0, 0}), kCollidedNone);
    EXPECT_NEAR(cc.transform().position().x, -9, 0.01f);
}

TEST_F(PhysicsScene, ControllerHeightAppliesLive) {
    floor();
    box("Beam", {0, 1.75f, 3}, {4, 0.5f, 1});  // underside at y = 1.5
    CharacterController& cc = player({0, 0, 0});
    // Unhindered, 30 x 0.2 would bring it to z = 6; the beam begins at z = 2.5.
    for (int i = 0; i < 30; ++i) cc.Move({0, -0.2f, 0.2f});
    EXPECT_LT(cc.transform().position().z, 2.6f);  // a 2 m capsule is stopped

    // Height and centre have to change together to keep the feet on the floor: 0.6 - 1.2 / 2 = 0.
    // With the centre left at 1 the capsule would reach from 0.4 to 1.6, still too high for the
    // beam. No frame runs in between, so Move must read the fields itself.
    cc.height = 1.2f;
    cc.center = {0, 0.6f, 0};
    for (int i = 0; i < 30; ++i) cc.Move({0, -0.2f, 0.2f});
    EXPECT_GT(cc.transform().position().z, 5);  // crouched, it passes under
}

// --- navigation geometry ------------------------------------------------------------------

TEST_F(PhysicsScene, StaticBoxFeedsWorldTrianglesFacingOut) {
    Entity& e = box("Desk", {3, 0.5f, 0}, {2, 1, 1});
    e.transform().setEulerAngles({0, 90, 0});
    e.transform().setLocalScale({1, 2, 1});
    const ShapeSource& src = *e.getComponent<BoxCollider>();
    EXPECT_TRUE(src.isNavigationGeometry());
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    src.appendWorldTriangles(v, idx);
    // Six faces of two triangles with three indices each.
    ASSERT_EQ(idx.size(), 36u);
    Vec3 c{3, 0.5f, 0};
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vec3 a = v[idx[t]], b = v[idx[t + 1]], d = v[idx[t + 2]];
        // The cross product is the triangle's normal by its winding. The box is convex, so a
        // normal that points away from the centre faces out.
        EXPECT_GT(dot(cross(b - a, d - a), a - c), 0) << "triangle " << t / 3 << " faces inwards";
    }
    // Turned 90 degrees and doubled in height: 1 wide in x, 2 deep in z, 2 high.
    for (Vec3 p : v) {
        // Each vertex is a corner, so its offset from the centre is exactly the half extent on
        // each axis. The turn swaps the 2 of x with the 1 of z.
        EXPECT_NEAR(std::fabs(p.x - 3), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(p.y - 0.5f), 1, 1e-4f);
        EXPECT_NEAR(std::fabs(p.z), 1, 1e-4f);
    }
    // A trigger does not block movement, so it must not shape the navigation geometry.
    EXPECT_FALSE(box("Zone", {}, {1, 1, 1}, true).getComponent<BoxCollider>()->isNavigationGeometry());
}

// --- level check and loading --------------------------------------------------------------

TEST_F(PhysicsScene, LevelCheckReportsBadShapesAndMeshesOnDynamicBodies) {
    struct Case {
        const char* what;
        std::function<void(Entity&)> make;
        // The exact number of messages expected, 0 for a valid set-up; a fault reported twice
        // fails as well.
        size_t faults;
    };
    const std::vector<Case> cases = {
        {"good box", [](Entity& e) { e.addComponent<BoxCollider>(); }, 0},
        {"flat box", [](Entity& e) { e.addComponent<BoxCollider>().size = {1, 0, 1}; }, 1},
        {"negative sphere", [](Entity& e) { e.addComponent<SphereCollider>().radius = -1; }, 1},
        {"capsule on X", [](Entity& e) { e.addComponent<CapsuleCollider>().direction = 0; }, 1},
        {"zero controller", [](Entity& e) { e.addComponent<CharacterController>().height = 0; }, 1},
        {"mesh on dynamic body",
         [](Entity& e) {
             e.addComponent<Rigidbody>();
             e.addComponent<MeshCollider>().primitive = "box";
         },
         1},
        {"mesh on kinematic body",
         [](Entity& e) {
             e.addComponent<Rigidbody>().isKinematic = true;
             e.addComponent<MeshCollider>().primitive = "plane";
         },
         0},
        {"mesh index out of range",
         [](Entity& e) {
             auto& m = e.addComponent<MeshCollider>();
             m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
             m.triangles = {0, 2, 3};
         },
         1},
        {"unknown primitive", [](Entity& e) { e.addComponent<MeshCollider>().primitive = "cone"; }, 1},
    };
    for (const Case& c : cases) {
        World scratch;  // never awakened, like the level check's
        // The batch is never closed here, so the components are built and filled in but not
        // awakened.
        scratch.beginBatch();
        Entity& e = scratch.createEntity("E");
        c.make(e);
        std::vector<std::string> faults;
        // Faults of all components on the entity are gathered in one list. A rule across two
        // components, such as a mesh on a dynamic body, must therefore be reported by one of them
        // only.
        for (auto& comp : e.components())
            if (auto* chk = dynamic_cast<LevelCheckable*>(comp.get())) chk->checkLevel(faults);
        EXPECT_EQ(faults.size(), c.faults) << c.what << (faults.empty() ? "" : ": " + faults[0]);
        // The check has to work on the component data alone, without bringing a physics system
        // into being.
        EXPECT_EQ(scratch.system<PhysicsSystem>(), nullptr) << c.what;
    }
}

TEST_F(PhysicsScene, ALevelFileBuildsCollidersAndBodiesByName) {
    // The file names its component types as strings, so they must be registered before loadLevel
    // looks them up.
    registerPhysicsComponents(ComponentRegistry::global());
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing a file.
    fs::path file = fs::temp_directory_path() / ("ah_physics_level_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before loadLevel opens it.
    std::ofstream(file) << R"({"objects": [
      {"name": "Floor", "static": true,
       "components": [{"type": "MeshCollider", "primitive": "plane"}]},
      {"name": "Zone", "position": [0, 1, 0],
       "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 3, "height": 8}]},
      {"name": "Ball", "position": [0, 1, 20], "components": [{"type": "SphereCollider", "radius": 1}]},
      {"name": "Crate", "position": [0, 4, 0], "layer": 7,
       "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}]},
      {"name": "Player", "position": [3, 0, 3],
       "components": [{"type": "CharacterController", "height": 1.8, "center": [0, 0.9, 0]}]}
    ]})";
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(world, file, errors)) << (errors.empty() ? "" : errors[0].format());
    fs::remove(file);
    Entity* crate = world.find("Crate");
    // Added before the first frame. The crate at y = 4 starts inside the zone, which reaches up to
    // 1 + 8 / 2 = 5, so its Enter comes early.
    auto* zoneLog = &world.find("Zone")->addComponent<TriggerLog>();
    world.runFrames(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.1f);  // fell onto the floor
    // The zone also overlaps the floor, but this gives no event. The player at {3, 0, 3} is about
    // 4.2 from the zone's axis and stays outside its radius of 3.
    EXPECT_EQ(zoneLog->events, Events{"Enter Crate"});
    RayHit hit;
    ASSERT_TRUE(raycast(world, {0, 3, 0}, {0, -1, 0}, 5, layerBit(7), hit));
    EXPECT_EQ(hit.entity, crate);
    ASSERT_TRUE(raycast(world, {0, 1, 10}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.entity->name(), "Ball");
    auto* cc = world.find("Player")->getComponent<CharacterController>();
    cc->Move({0, -0.5f, 0});
    EXPECT_TRUE(cc->isGrounded());
}

// A rag doll's bones are nested objects, each with its own body: released,
// the limb stays on the torso's shoulder while both fall, and each entity
// shows its own body's pose (the parent's write-back does not drag the child
// off). Without the joint the limb falls free.
TEST_F(PhysicsScene, JointsHoldANestedRagDollTogetherUntilDisabled) {
    floor();
    Entity& torso = box("Torso", {0, 3, 0}, {0.5f, 0.8f, 0.3f});
    auto& torsoBody = torso.addComponent<Rigidbody>();
    torsoBody.isKinematic = true;
    Entity& arm = world.createEntity("Arm", &torso);
    arm.transform().setLocalPosition({0.4f, 0.35f, 0});  // the shoulder
    auto& sleeve = arm.addComponent<CapsuleCollider>();
    sleeve.radius = 0.08f;
    sleeve.height = 0.75f;
    // The capsule hangs below the entity's origin, so the origin itself is the shoulder where the
    // joint holds.
    sleeve.center = {0, -0.35f, 0};
    auto& armBody = arm.addComponent<Rigidbody>();
    armBody.isKinematic = true;
    auto& joint = arm.addComponent<Joint>();
    joint.connectedBody = &torsoBody;
    joint.kind = "cone";
    joint.axis = {0, -1, 0};
    joint.swingLimit = 80;
    world.runFrames(10);
    ASSERT_TRUE(joint.serverId().valid());
    EXPECT_NEAR(torso.transform().position().y, 3, 1e-4f) << "kinematic bones hold still";

    torsoBody.isKinematic = false;
    armBody.isKinematic = false;
    // A swing that pulls at the joint, so the test does not pass merely because both bodies fall
    // side by side.
    armBody.angularVelocity = {0, 0, 6};
    const Vec3 shoulderInTorso{0.4f, 0.35f, 0};
    for (int i = 0; i < 150; ++i) {
        world.runFrames(1);
        const Vec3 onTorso = torso.transform().transformPoint(shoulderInTorso);
        // Compares the arm's own pose with the shoulder point carried by the torso. It is checked
        // on each frame, so a brief separation is caught as well as a lasting one.
        ASSERT_NEAR(distance(arm.transform().position(), onTorso), 0, 0.05f) << "frame " << i;
    }
    EXPECT_LT(torso.transform().position().y, 0.6f) << "the torso lies on the floor";
    EXPECT_GT(torso.transform().position().y, 0.1f);
    const Vec3 lying = arm.transform().position();

    joint.setEnabled(false);
    // Disabling has to remove the server's joint at once: no frame has run yet.
    EXPECT_FALSE(joint.serverId().valid());
    // Freezes the torso, so any distance gained now is the arm's own movement.
    torsoBody.isKinematic = true;
    armBody.velocity = {3, 0, 0};
    world.runFrames(30);
    // 30 frames at 3 m/s would cover 1.8 without resistance; the bound leaves room for contact
    // with the floor and the torso.
    EXPECT_GT(distance(arm.transform().position(), lying), 0.5f) << "let go, the limb moves off alone";
}

}  // namespace
}  // namespace ah
