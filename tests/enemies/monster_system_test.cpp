// The teacher on a real navigation mesh and physics world: the roam cycle,
// the sight reaction, the catch and its bounds, the kill routine's timeline
// and the growl fades, all to the frame at 60 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hunt_fixture.h"
#include "platform/routines/routine.h"
#include "platform/ui/ui_elements.h"
#include "state/project_settings.h"

namespace ah {
namespace {

constexpr double kFrame = 1.0 / 60.0;

int framesFor(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

TEST(MonsterSystem, RoamsThenPausesThenSearchesTurningThenRoamsAgain) {
    World w;
    test::floorSlab(w, 50);
    Entity& player = test::makePlayer(w, {40, 1, 40});
    test::Teacher t = test::makeTeacher(w, {0, 0, 0}, player);
    t.monster->alertness = 4;  // a short walk

    struct Change {
        std::string state;
        uint64_t frame;
    };
    std::vector<Change> changes;
    std::string last = "idle";
    float yawAtSearch = 0;
    float yawAtEnd = 0;
    for (int i = 0; i < 60 * 20 && changes.size() < 5; ++i) {
        w.frame();
        if (t.monster->state != last) {
            last = t.monster->state;
            changes.push_back({last, w.time().frameCount});
            if (last == "search") yawAtSearch = t.entity->transform().eulerAngles().y;
            if (last == "idle") yawAtEnd = t.entity->transform().eulerAngles().y;
        }
    }
    // The first frame passes idle -> walk; the destination is on the mesh within the radius.
    ASSERT_GE(changes.size(), 5u);
    EXPECT_EQ(changes[0].state, "walk");
    EXPECT_EQ(changes[0].frame, 1u);
    EXPECT_EQ(changes[1].state, "idles");
    EXPECT_EQ(changes[2].state, "search");
    EXPECT_EQ(changes[3].state, "idle");
    EXPECT_EQ(changes[4].state, "walk");
    // The search ends in its own frame as "idle"; the new roam point is picked in the next.
    EXPECT_EQ(changes[4].frame, changes[3].frame + 1);
    // 2.2 s of pause, 2 s of search, counted down by the frame time in float.
    EXPECT_NEAR(static_cast<double>(changes[2].frame - changes[1].frame), 2.2 * 60, 1.0);
    EXPECT_NEAR(static_cast<double>(changes[3].frame - changes[2].frame), 2.0 * 60, 1.0);
    // Turning at 30 degrees a second for 2 s.
    EXPECT_NEAR(wrapAngle(yawAtEnd - yawAtSearch), 60.0f, 1.0f);
}

TEST(MonsterSystem, RoamPointOffTheMeshSnapsToTheNearestMeshPoint) {
    World w;
    test::floorSlab(w, 20);
    Entity& player = test::makePlayer(w, {15, 1, 15});
    test::Teacher t = test::makeTeacher(w, {0, 0, 0}, player);
    // Far beyond the 40 x 40 floor in every direction, but within 200 of it.
    t.monster->alertness = 150;
    w.frame();
    ASSERT_EQ(t.monster->state, "walk");
    const Vec3 d = t.agent->destination();
    EXPECT_TRUE(t.agent->hasPath());
    EXPECT_LE(std::fabs(d.x), 20.01f);
    EXPECT_LE(std::fabs(d.z), 20.01f);
    EXPECT_NEAR(d.y, 0, 0.3f);
    // On the border of the floor: the nearest point to a point that far out.
    EXPECT_GT(std::max(std::fabs(d.x), std::fabs(d.z)), 19.0f);
}

TEST(MonsterSystem, SightingChasesAtRunSpeedAndLaughsOnce) {
    World w;
    test::useGameSounds(w);
    test::floorSlab(w, 50);
    Entity& player = test::makePlayer(w, {0, 1, 30});
    test::Teacher t = test::makeTeacher(w, {0, 0, 0}, player, 1.5f, 6.5f, 7.5f);
    auto& laugh = t.entity->addComponent<AudioSource>();
    laugh.playOnAwake = false;
    laugh.clip = AudioClipRef("sounds/laugh_1.wav");
    t.monster->smeh = {&laugh};
    w.frame();

    t.monster->checkSight();
    EXPECT_EQ(t.monster->state, "chase");
    EXPECT_FLOAT_EQ(t.agent->speed, 7.5f);
    EXPECT_TRUE(t.monster->test);
    EXPECT_TRUE(laugh.isPlaying());
    laugh.Stop();
    t.agent->speed = 1;
    t.monster->checkSight();
    EXPECT_FLOAT_EQ(t.agent->speed, 7.5f);
    EXPECT_FALSE(laugh.isPlaying()) << "the laugh plays once per chase";

    // Stunned, or the player no longer alive: nothing happens.
    t.monster->state = "walk";
    t.monster->waiting = true;
    t.monster->checkSight();
    EXPECT_EQ(t.monster->state, "walk");
    t.monster->waiting = false;
    player.getComponent<PlayerSystem>()->alive = false;
    t.monster->checkSight();
    EXPECT_EQ(t.monster->state, "walk");
}

// Probes the remaining distance the teacher will see: the same plan from the
// same place, before the agent has moved.
float plannedDistance(NavMeshAgent& a, Vec3 target) {
    EXPECT_TRUE(a.setDestination(target));
    return a.remainingDistance();
}

// A stopping distance s with s + 7 exactly equal to `r` in float.
float stopForExactReach(float r) {
    float s = r - MonsterSystem::kCatchReach;
    for (int i = 0; i < 8 && s + MonsterSystem::kCatchReach != r; ++i)
        s = std::nextafter(s, s + MonsterSystem::kCatchReach < r ? 1e9f : -1e9f);
    EXPECT_EQ(s + MonsterSystem::kCatchReach, r);
    return s;
}

TEST(MonsterSystem, CatchesWhenTheRemainingPathIsWithinStoppingDistancePlusSeven) {
    struct Case {
        const char* name;
        int nudge;  // ulps below the exact stopping distance
        bool caught;
    } cases[] = {{"exactly equal", 0, true}, {"just beyond", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        test::floorSlab(w, 50);
        Entity& player = test::makePlayer(w, {0, 1, 12});
        // Run speed 0: the teacher stays where the probe planned from.
        test::Teacher t = test::makeTeacher(w, {0, 0, 0}, player, 0, 0, 0);
        t.monster->state = "chase";
        const float r = plannedDistance(*t.agent, player.transform().position());
        ASSERT_GT(r, 10.0f);
        float s = stopForExactReach(r);
        for (int i = 0; i < c.nudge; ++i) s = std::nextafter(s, -1e9f);
        t.agent->stoppingDistance = s;
        w.frame();
        EXPECT_FLOAT_EQ(t.agent->remainingDistance(), r);
        EXPECT_EQ(!player.getComponent<PlayerSystem>()->alive, c.caught);
        EXPECT_EQ(t.monster->cur, c.caught);
    }
}

TEST(MonsterSystem, ChaseEndsOnlyBeyondEightyUnits) {
    struct Case {
        const char* name;
        float dx;
        const char* state;
    } cases[] = {{"exactly 80 goes on", 80, "chase"}, {"80.5 ends it", 80.5f, "idle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        test::floorSlab(w, 100);
        Entity& player = test::makePlayer(w, {-90, 1, 0});
        test::Teacher t = test::makeTeacher(w, {-20, 0, 0}, player, 0, 6.5f, 0);
        t.monster->idlesChek = true;
        w.frame();
        // Same height and z as the teacher, dx along x: the straight distance is exactly dx.
        const Vec3 at = t.entity->transform().position();
        player.transform().setPosition({at.x + c.dx, at.y, at.z});
        ASSERT_EQ(distance(at, player.transform().position()), c.dx);
        t.monster->state = "chase";
        t.agent->speed = 0;
        w.frame();
        EXPECT_EQ(t.monster->state, c.state);
        EXPECT_FLOAT_EQ(t.agent->speed, std::string(c.state) == "chase" ? 0.0f : 6.5f);
    }
}

// Two rooms split by a wall at x = 15 with a doorway at z in [4, 6]; the
// doorway's obstacle stands for a locked door.
NavMeshObstacle& buildDoorwayRooms(World& w, bool locked) {
    test::solidBox(w, "Floor", {15, -0.1f, 5}, {30, 0.2f, 10});
    test::solidBox(w, "WallSouth", {15, 1.5f, 2}, {0.4f, 3, 4});
    test::solidBox(w, "WallNorth", {15, 1.5f, 8}, {0.4f, 3, 4});
    Entity& door = w.createEntity("Door");
    door.transform().setPosition({15, 1.5f, 5});
    auto& obstacle = door.addComponent<NavMeshObstacle>();
    obstacle.size = {0.6f, 3, 2.4f};
    obstacle.carveOnlyStationary = false;
    obstacle.setEnabled(locked);
    return obstacle;
}

TEST(MonsterSystem, ALockedDoorwayStopsTheCatchAndAnOpenOneLetsItThrough) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "door open" : "door locked");
        World w;
        NavMeshObstacle& obstacle = buildDoorwayRooms(w, true);
        Entity& player = test::makePlayer(w, {16.5f, 1, 5});
        test::Teacher t = test::makeTeacher(w, {12, 0, 5}, player, 0.5f, 6.5f, 4);
        t.monster->idlesChek = true;
        w.runFrames(3);
        if (open) obstacle.setEnabled(false);
        w.runFrames(3);
        t.monster->state = "chase";
        w.frame();
        if (!open) {
            // The remaining distance alone (path end plus the gap) would be within reach.
            EXPECT_TRUE(t.agent->pathPartial());
            EXPECT_LE(t.agent->remainingDistance(), t.agent->stoppingDistance + MonsterSystem::kCatchReach);
            w.runSeconds(2);
            EXPECT_TRUE(player.getComponent<PlayerSystem>()->alive);
            EXPECT_EQ(t.monster->state, "chase");
            EXPECT_LT(t.entity->transform().position().x, 15.0f) << "the teacher stays on its side";
        } else {
            EXPECT_FALSE(t.agent->pathPartial());
            EXPECT_FALSE(player.getComponent<PlayerSystem>()->alive);
            EXPECT_TRUE(t.monster->cur);
        }
    }
}

// A teacher one step from the player, with everything the kill routine touches.
struct KillScene {
    test::TempStore store{"kill"};
    World w;
    Entity* player = nullptr;
    test::Teacher t;
    Entity* model = nullptr;
    Entity* cam = nullptr;
    Rigidbody* rb = nullptr;
    Entity* ui = nullptr;
    Entity* blood = nullptr;
    UiImage* bloodImage = nullptr;
    AudioSource* attack = nullptr;
    CharacterDeathSystem* death = nullptr;
    uint64_t caughtAt = 0;

    explicit KillScene(bool gore) {
        store.open(w);
        test::useGameSounds(w);
        test::floorSlab(w, 50);
        player = &test::makePlayer(w, {0, 1, 3});
        t = test::makeTeacher(w, {0, 0, 0}, *player, 1.5f, 6.5f, 0);
        MonsterSystem& m = *t.monster;
        m.idlesChek = true;
        model = &w.createEntity("Model", t.entity);
        m.anim = &model->addComponent<Animator>();
        cam = &w.createEntity("DeathCam", model);
        cam->transform().setLocalPosition({0.253f, 2.187f, 2.636f});
        rb = &cam->addComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        cam->setActive(false);
        m.deathCam = cam;
        m.cameraRb = rb;
        ui = &w.createEntity("PlayerUi");
        m.playerUi = ui;
        m._save = &w.createEntity("SaveManager").addComponent<SaveManager>();
        m._save->blood = gore;
        Entity& canvas = w.createEntity("Hud");
        canvas.addComponent<Canvas>();
        blood = &w.createEntity("Blood", &canvas);
        bloodImage = &blood->addComponent<UiImage>();
        bloodImage->color.a = 0;
        blood->setActive(false);
        m._bloodUi = bloodImage;
        attack = &t.entity->addComponent<AudioSource>();
        attack->playOnAwake = false;
        attack->clip = AudioClipRef("sounds/attack_scream.wav");
        m.kill = attack;
        death = &w.createEntity("PlayerController").addComponent<CharacterDeathSystem>();
        m.characterDeathSystem = death;

        w.frame();
        m.state = "chase";
        w.frame();  // the catch
        caughtAt = w.time().frameCount;
    }
    // Runs until `seconds` after the catch's frame.
    void runTo(double seconds) {
        const uint64_t target = caughtAt + static_cast<uint64_t>(framesFor(seconds));
        while (w.time().frameCount < target) w.frame();
    }
};

TEST(MonsterSystem, AWalkBehindALockedDoorwayEndsAtTheNearestReachablePoint) {
    World w;
    buildDoorwayRooms(w, true);
    Entity& player = test::makePlayer(w, {25, 1, 5});
    test::Teacher t = test::makeTeacher(w, {5, 0, 5}, player, 0.5f, 6.5f, 6.5f);
    t.monster->idlesChek = true;
    w.runFrames(3);
    ASSERT_TRUE(t.agent->setDestination({25, 0, 5}));
    ASSERT_TRUE(t.agent->pathPartial());
    t.monster->state = "walk";
    w.runSeconds(4);
    EXPECT_NE(t.monster->state, "walk");
    EXPECT_LT(t.entity->transform().position().x, 15.0f);
    EXPECT_GT(t.entity->transform().position().x, 13.0f);
}

// The kill routine's steps, each checked one frame before its time and at it.
TEST(MonsterSystem, KillRoutineRunsItsStepsToTheFrame) {
    KillScene k(true);
    MonsterSystem& m = *k.t.monster;
    ASSERT_TRUE(m.cur);
    ASSERT_FALSE(k.player->getComponent<PlayerSystem>()->alive);
    EXPECT_FALSE(k.ui->activeSelf());
    EXPECT_TRUE(k.cam->activeSelf());
    EXPECT_FLOAT_EQ(k.t.agent->speed, 0);
    EXPECT_TRUE(m.tster) << "the catch starts the growl fade-out";

    // t = 0.4: the attack sound.
    k.runTo(0.4 - kFrame);
    EXPECT_FALSE(k.attack->isPlaying());
    k.runTo(0.4);
    EXPECT_TRUE(k.attack->isPlaying());
    // t = 1.4: the camera falls, the blood shows, the state machine runs again.
    k.runTo(1.4 - kFrame);
    EXPECT_TRUE(k.rb->isKinematic);
    EXPECT_FALSE(k.blood->activeSelf());
    EXPECT_EQ(m.state, "chase");
    k.runTo(1.4);
    EXPECT_FALSE(k.rb->isKinematic);
    EXPECT_TRUE(k.blood->activeSelf());
    EXPECT_EQ(m.state, "idles");
    // t = 2.2: the camera leaves the teacher.
    k.runTo(2.2 - kFrame);
    EXPECT_EQ(k.cam->parent(), k.model);
    k.runTo(2.2);
    EXPECT_EQ(k.cam->parent(), nullptr);
    // t = 3.5: the death handler.
    k.runTo(3.5 - kFrame);
    EXPECT_EQ(k.death->_deathCount, 3);
    k.runTo(3.5);
    EXPECT_EQ(k.death->_deathCount, 2);
    // t = 5.0: the overlay goes.
    k.runTo(5.0 - kFrame);
    EXPECT_TRUE(k.blood->activeSelf());
    EXPECT_FLOAT_EQ(k.bloodImage->color.a, 1);
    k.runTo(5.0);
    EXPECT_FALSE(k.blood->activeSelf());
    EXPECT_EQ(k.bloodImage->color.a, 0);
    // t = 7.0: the camera back on the model, the teacher roaming at walking speed.
    k.runTo(7.0 - kFrame);
    EXPECT_TRUE(m.cur);
    EXPECT_TRUE(k.cam->activeSelf());
    k.runTo(7.0);
    EXPECT_FALSE(m.cur);
    EXPECT_FALSE(k.cam->activeSelf());
    EXPECT_EQ(k.cam->parent(), k.model);
    EXPECT_TRUE(k.rb->isKinematic);
    EXPECT_EQ(m.state, "idle");
    EXPECT_FLOAT_EQ(k.t.agent->speed, 6.5f);
    k.w.runFrames(7);
    const Vec3 lp = k.cam->transform().localPosition();
    EXPECT_NEAR(lp.x, 0.253f, 1e-3f);
    EXPECT_NEAR(lp.y, 2.187f, 1e-3f);
    EXPECT_NEAR(lp.z, 2.636f, 1e-3f);
    EXPECT_EQ(k.death->_deathCount, 2);
}

TEST(MonsterSystem, GoreOffRunsTheSameTimelineWithoutTheOverlay) {
    KillScene k(false);
    k.runTo(1.4);
    EXPECT_FALSE(k.rb->isKinematic);
    EXPECT_FALSE(k.blood->activeSelf());
    k.runTo(3.5);
    EXPECT_EQ(k.death->_deathCount, 2);
    k.runTo(7.0);
    EXPECT_FALSE(k.t.monster->cur);
    EXPECT_FALSE(k.blood->activeSelf());
    EXPECT_EQ(k.bloodImage->color.a, 0);
}

// From a sound volume of 1 the fade-out steps 10 times, every 0.25 s, and
// stops the growl 3 s after the last step: 5.5 s after it starts.
TEST(MonsterSystem, GrowlFadeOutRunsTenStepsAndStopsAfterFiveAndAHalfSeconds) {
    test::TempStore store("growl");
    World w;
    store.open(w);
    test::useGameSounds(w);
    Entity& settings = w.createEntity("ProjectSettings");
    settings.addComponent<ProjectSettings>().volumeSound = 1.0f;
    Entity& teacher = w.createEntity("Teacher");
    auto& m = teacher.addComponent<MonsterSystem>();
    m.waiting = true;  // the state machine stays out of it
    auto& growl = teacher.addComponent<AudioSource>();
    growl.clip = AudioClipRef("sounds/growl.wav");
    growl.loop = true;
    m.growl = &growl;
    growl.Play();
    w.frame();
    ASSERT_TRUE(growl.isPlaying());
    ASSERT_EQ(ProjectSettings::Instance.get()->volumeSound, 1.0f);

    m.test = true;
    m.SmuzAudioDown();
    const uint64_t f0 = w.time().frameCount;
    EXPECT_TRUE(m.tster);
    EXPECT_FLOAT_EQ(growl.volume, 0.9f) << "the first step runs inside the call";
    m.SmuzAudioDown();  // a second one ends at once
    int steps = 1;
    float last = growl.volume;
    uint64_t stoppedAt = 0;
    while (w.time().frameCount < f0 + 400) {
        w.frame();
        if (growl.volume != last) {
            ++steps;
            last = growl.volume;
        }
        if (!stoppedAt && !growl.isPlaying()) stoppedAt = w.time().frameCount;
    }
    EXPECT_EQ(steps, 10);
    EXPECT_LT(last, 0.0f);
    EXPECT_EQ(stoppedAt - f0, static_cast<uint64_t>(framesFor(5.5)));
    EXPECT_FALSE(m.tster);
    EXPECT_FALSE(m.test);
}

TEST(MonsterSystem, GrowlFadeInRisesToTheSoundVolumeHoldsThenFadesOut) {
    test::TempStore store("growlup");
    World w;
    store.open(w);
    test::useGameSounds(w);
    Entity& settings = w.createEntity("ProjectSettings");
    settings.addComponent<ProjectSettings>().volumeSound = 0.5f;
    Entity& teacher = w.createEntity("Teacher");
    auto& m = teacher.addComponent<MonsterSystem>();
    m.waiting = true;
    auto& growl = teacher.addComponent<AudioSource>();
    growl.clip = AudioClipRef("sounds/growl.wav");
    growl.playOnAwake = false;
    growl.loop = true;
    m.growl = &growl;
    w.frame();

    m.SmuzAudioUp();
    const uint64_t f0 = w.time().frameCount;
    EXPECT_TRUE(m.Up);
    EXPECT_TRUE(growl.isPlaying());
    EXPECT_FLOAT_EQ(growl.volume, 0.1f);
    // Five steps to 0.5 (float sums may need a sixth), each 0.25 s, then 5 s of hold.
    w.runSeconds(1.5);
    EXPECT_GE(growl.volume, 0.5f - 1e-6f);
    EXPECT_FALSE(m.tster);
    while (!m.tster && w.time().frameCount < f0 + 600) w.frame();
    const double heldFor = static_cast<double>(w.time().frameCount - f0) * kFrame;
    EXPECT_TRUE(heldFor > 6.2 && heldFor < 6.6) << heldFor;
    // Once begun, a second fade-in does nothing until the roam step clears Up.
    m.SmuzAudioUp();
    EXPECT_TRUE(m.tster);

    // While the kill routine runs, the fade-in only sets the flag.
    m.Up = false;
    m.cur = true;
    growl.Stop();
    m.SmuzAudioUp();
    EXPECT_TRUE(m.Up);
    EXPECT_FALSE(growl.isPlaying());
}

}  // namespace
}  // namespace ah
