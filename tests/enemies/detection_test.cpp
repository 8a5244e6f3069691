// The watcher on a real physics world: which candidates are told Detect() or
// UnDetect() each step, and what the player's sight reaction does with it.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/enemy.h"
#include "enemies/sphere_detection_area.h"
#include "hunt_fixture.h"

namespace ah {
namespace {

// Counts what a watcher tells it; aims at its own local position.
class Probe : public Component, public IDetectable {
public:
    int detects = 0;
    int undetects = 0;
    void Detect() override { ++detects; }
    void UnDetect() override { ++undetects; }
    Vec3 GetPosition() override { return transform().localPosition(); }
    Entity* GetGameObject() override { return &entity(); }
};

// The eye at (0, 1, 0) looking along +Z, with a sphere area of radius 20 on
// a child of its own.
struct Watcher {
    Enemy* enemy;
    SphereDetectionArea* area;
};

Watcher makeWatcher(World& w, float fov) {
    Entity& eye = w.createEntity("Eye");
    eye.transform().setPosition({0, 1, 0});
    Entity& areaEntity = w.createEntity("Area", &eye);
    auto& sphere = areaEntity.addComponent<SphereCollider>();
    sphere.radius = 20;
    sphere.isTrigger = true;
    Watcher out;
    out.area = &areaEntity.addComponent<SphereDetectionArea>();
    out.enemy = &eye.addComponent<Enemy>();
    out.enemy->DetectionArea = out.area;
    out.enemy->FieldOfView = fov;
    return out;
}

Entity& makeProbe(World& w, Vec3 at) {
    Entity& p = w.createEntity("Probe");
    p.transform().setPosition(at);
    auto& cc = p.addComponent<CharacterController>();
    cc.radius = 0.4f;
    cc.height = 1.8f;
    cc.center = {};
    p.addComponent<Probe>();
    return p;
}

Vec3 atAngle(float degrees, float dist) {
    const float r = degrees * kDegToRad;
    return {std::sin(r) * dist, 1, std::cos(r) * dist};
}

struct SightCase {
    const char* name;
    Vec3 at;
    float fov;
    bool wall;          // a solid box half-way between the eye and the probe
    bool enterTwice;    // the probe's collider switched off and on inside the volume
    int listed;         // entries in the area's list
    bool seen;
};

TEST(Detection, TellsEachListedCandidateEveryStep) {
    const SightCase cases[] = {
        {"ahead in clear view", {0, 1, 8}, 30, false, false, 1, true},
        {"within the cone", atAngle(14, 8), 30, false, false, 1, true},
        // A field of view of 0 leaves only the forward axis: the angle is exactly 0 there.
        {"exactly on the cone's edge", {0, 1, 8}, 0, false, false, 1, true},
        {"20 degrees off with a field of view of 30", atAngle(20, 8), 30, false, false, 1, false},
        {"behind", {0, 1, -8}, 30, false, false, 1, false},
        {"a wall between", {0, 1, 8}, 30, true, false, 1, false},
        {"listed twice", {0, 1, 8}, 30, false, true, 2, true},
        {"listed twice behind a wall", {0, 1, 8}, 30, true, true, 2, false},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Watcher watcher = makeWatcher(w, c.fov);
        if (c.wall) test::solidBox(w, "Wall", {c.at.x / 2, 1, c.at.z / 2}, {6, 4, 0.4f});
        Entity& e = makeProbe(w, c.at);
        test::runFixedSteps(w, 2);
        if (c.enterTwice) {
            auto* cc = e.getComponent<CharacterController>();
            cc->setEnabled(false);
            cc->setEnabled(true);
            test::runFixedSteps(w, 2);
        }
        ASSERT_EQ(static_cast<int>(watcher.area->GetDetectableInArea().size()), c.listed);

        Probe& p = *e.getComponent<Probe>();
        p.detects = p.undetects = 0;
        test::runFixedSteps(w, 10);
        EXPECT_EQ(p.detects, c.seen ? 10 * c.listed : 0);
        EXPECT_EQ(p.undetects, c.seen ? 0 : 10 * c.listed);
    }
}

TEST(Detection, LeavingRemovesOneEntryAndOutsideNothingIsTold) {
    World w;
    Watcher watcher = makeWatcher(w, 30);
    Entity& e = makeProbe(w, {0, 1, 8});
    auto* cc = e.getComponent<CharacterController>();
    test::runFixedSteps(w, 2);
    cc->setEnabled(false);
    cc->setEnabled(true);
    test::runFixedSteps(w, 2);
    ASSERT_EQ(watcher.area->GetDetectableInArea().size(), 2u);

    e.transform().setPosition({0, 1, 40});
    test::runFixedSteps(w, 2);
    EXPECT_EQ(watcher.area->GetDetectableInArea().size(), 1u);

    // Switched off inside: no exit, so it stays listed (and unseen: the ray finds nothing).
    World w2;
    Watcher watcher2 = makeWatcher(w2, 30);
    Entity& e2 = makeProbe(w2, {0, 1, 8});
    test::runFixedSteps(w2, 2);
    e2.getComponent<CharacterController>()->setEnabled(false);
    Probe& p2 = *e2.getComponent<Probe>();
    p2.detects = p2.undetects = 0;
    test::runFixedSteps(w2, 5);
    EXPECT_EQ(watcher2.area->GetDetectableInArea().size(), 1u);
    EXPECT_EQ(p2.detects, 0);
    EXPECT_EQ(p2.undetects, 5);
}

TEST(Detection, AChildColliderOfTheCandidateBlocksTheRay) {
    World w;
    makeWatcher(w, 30);
    Entity& e = makeProbe(w, {0, 1, 8});
    Entity& shield = w.createEntity("Shield", &e);
    shield.transform().setLocalPosition({0, 0, -0.8f});
    shield.addComponent<BoxCollider>().size = {1, 1, 0.2f};
    test::runFixedSteps(w, 2);
    Probe& p = *e.getComponent<Probe>();
    p.detects = p.undetects = 0;
    test::runFixedSteps(w, 3);
    EXPECT_EQ(p.detects, 0);
    EXPECT_EQ(p.undetects, 3);
}

TEST(Detection, WithoutAnAreaTheWatchEndsAtOnce) {
    World w;
    Entity& eye = w.createEntity("Eye");
    auto& enemy = eye.addComponent<Enemy>();
    w.runFrames(2);
    EXPECT_FALSE(routineScheduler(w).isRunning(enemy._watching));
}

// The player's reaction in clear view: the teacher starts a chase only while
// the player is alive and not switched off by `chek`.
TEST(Detection, PlayerSightingStartsAChaseOnlyWhenAliveAndNotChecked) {
    struct Case {
        const char* name;
        bool alive;
        bool chek;
        bool chase;
    } cases[] = {
        {"alive", true, false, true},
        {"alive false", false, false, false},
        {"chek true", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        makeWatcher(w, 30);
        Entity& player = test::makePlayer(w, {0, 1, 8});
        Entity& teacherPlayerRef = w.createEntity("Dummy");  // teacher with no agent: only its reaction counts
        auto& monster = teacherPlayerRef.addComponent<MonsterSystem>();
        monster.player = &player;
        monster.idlesChek = true;
        auto* ps = player.getComponent<PlayerSystem>();
        ps->monsterSystem = &monster;
        ps->alive = c.alive;
        ps->chek = c.chek;
        test::runFixedSteps(w, 3);
        EXPECT_EQ(monster.state == "chase", c.chase) << monster.state;
        EXPECT_EQ(monster.test, c.chase);
    }
}

}  // namespace
}  // namespace ah
