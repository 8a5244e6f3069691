// The world hash: equal for equal worlds, and every covered part of the state
// moves it, down to one bit of a coordinate; the pose hash leaves the fields out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/world_hash.h"
#include "platform/core/world.h"
#include "platform/fields/field.h"

using namespace ah;

namespace {

struct HashProbe : Component {
    float level = 0;
    Handle<Entity> target;
    void describe(FieldVisitor& v) override {
        v.field("level", level);
        v.field("target", target);
    }
};

// Two rooms with a lamp and a probe, built the same way every time.
void build(World& w) {
    Entity& room = w.createEntity("Room");
    Entity& lamp = w.createEntity("Lamp", &room);
    lamp.transform().setLocalPosition({1, 2, 3});
    auto& p = room.addComponent<HashProbe>();
    p.target = &lamp;
    w.createEntity("Hall");
}

}  // namespace

TEST(WorldHash, SameWorldsHashAlikeAndEveryCoveredPartMovesIt) {
    World a, b;
    build(a);
    build(b);
    a.runFrames(3);
    b.runFrames(3);
    const uint64_t base = worldHash(a);
    EXPECT_EQ(base, worldHash(b));
    EXPECT_EQ(worldHash(a), base) << "hashing changes nothing";

    const std::pair<const char*, std::function<void(World&)>> changes[] = {
        {"one bit of a coordinate", [](World& w) {
             Entity* lamp = w.findPath("Room/Lamp");
             Vec3 p = lamp->transform().localPosition();
             p.x = std::nextafter(p.x, 2.0f);
             lamp->transform().setLocalPosition(p);
         }},
        {"a rotation", [](World& w) { w.findPath("Hall")->transform().setLocalEulerAngles({0, 1, 0}); }},
        {"an object switched off", [](World& w) { w.findPath("Room/Lamp")->setActive(false); }},
        {"a layer", [](World& w) { w.findPath("Hall")->setLayer(3); }},
        {"a field", [](World& w) { w.findPath("Room")->getComponent<HashProbe>()->level = 0.5f; }},
        {"a reference", [](World& w) { w.findPath("Room")->getComponent<HashProbe>()->target.reset(); }},
        {"a component's switch", [](World& w) { w.findPath("Room")->getComponent<HashProbe>()->setEnabled(false); }},
        {"a random draw", [](World& w) { w.random().nextU32(); }},
        {"a frame", [](World& w) { w.frame(); }},
        {"a new object", [](World& w) { w.createEntity("Extra"); }},
    };
    for (const auto& [what, change] : changes) {
        World w;
        build(w);
        w.runFrames(3);
        ASSERT_EQ(worldHash(w), base);
        change(w);
        EXPECT_NE(worldHash(w), base) << what;
    }
    EXPECT_EQ(worldHashText(0x1234), "0000000000001234");

    // The pose hash sees the transforms and the clock, not the fields.
    World w;
    build(w);
    w.runFrames(3);
    const uint64_t pose = worldPoseHash(w);
    EXPECT_EQ(pose, worldPoseHash(a));
    w.findPath("Room")->getComponent<HashProbe>()->level = 0.5f;
    EXPECT_EQ(worldPoseHash(w), pose);
    w.findPath("Hall")->transform().setLocalPosition({0, 0, 1e-3f});
    EXPECT_NE(worldPoseHash(w), pose);
}
