// The player's locomotion and look on a real world: a level file with a floor,
// a ramp, the player rig and a HUD, driven through scripted input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "platform/audio/audio_components.h"
#include "platform/input/input.h"
#include "platform/level/level.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_elements.h"
#include "player/camera_controller_panel.h"
#include "player/input_manager.h"
#include "player/movement.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Screen 1920 x 1080 (the scripted default). The look threshold is at half
// the width; the joystick sits bottom-left (centre (200, 200), radius 100),
// the run button bottom-right over the look side.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"name": "Player", "position": [0, 0.02, 0], "tag": "Player",
   "components": [
     {"type": "CharacterController", "radius": 0.3, "height": 1.4, "center": [0, 0.7, 0]},
     {"type": "AudioSource", "clip": "sounds/footsteps_wood_walk.wav", "loop": true, "playOnAwake": false},
     {"type": "Movement", "gravity": 10, "walkSpeed": 3, "runSpeed": 6, "crouchSpeed": 1.5, "speed": 3,
      "normalHeight": 1.4, "crouchHeight": 0.8, "weightCrouch": 3, "sensitivty": 6,
      "screenTouchForCamera": 0.5, "Look": [-90, 0], "CameraHolder": "@Player/Camera",
      "_footAudio": "@Player#AudioSource", "charcc": "@Player#CharacterController",
      "image": "@HUD/Crouch#UiImage", "sit": "sit", "down": "down"}],
   "children": [{"name": "Camera", "position": [0, 1.7, 0]}]},
  {"name": "Input", "components": [{"type": "InputManager", "joystickMobile": "@HUD/Stick#UiJoystick"}]},
  {"name": "HUD", "components": [{"type": "Canvas", "scaleMode": 0}],
   "children": [
    {"name": "Stick", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [200, 200]},
       {"type": "UiImage", "shape": 3},
       {"type": "UiJoystick"}]},
    {"name": "Run", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [1600, 100], "sizeDelta": [200, 200]},
       {"type": "UiImage"},
       {"type": "UiButton", "onClick": [{"call": "@Player#Movement.ButtonMobile", "args": ["run"]}]}]},
    {"name": "Crouch", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [1600, 400], "sizeDelta": [200, 200]},
       {"type": "UiImage", "sprite": "sit"}]}
  ]}
]})";

struct MovementTest : ::testing::Test {
    World world;
    ScriptedInput& in = *input(world).scripted();
    fs::path dir;
    Movement* mv = nullptr;
    CharacterController* cc = nullptr;
    Entity* player = nullptr;

    void SetUp() override {
        registerAllComponents();
        AudioSystemConfig audioConfig;  // null back end; clips from the source tree
        audioConfig.assetRoot = fs::path(AH_SOURCE_DIR) / "assets";
        configureAudio(world, audioConfig);
        dir = fs::temp_directory_path() / ("ah_movement_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "level.json") << kLevel;
        std::vector<LevelError> errors;
        ASSERT_TRUE(loadLevel(world, dir / "level.json", errors)) << (errors.empty() ? "" : errors[0].format());
        player = world.find("Player");
        mv = player->getComponent<Movement>();
        cc = player->getComponent<CharacterController>();
        world.runFrames(10);  // start, settle onto the floor
    }
    void TearDown() override { fs::remove_all(dir); }

    void hold(float h, float v, bool shift = false, bool crouch = false) {
        in.setAxis("Horizontal", h);
        in.setAxis("Vertical", v);
        in.setKey(Key::LeftShift, shift);
        in.setKey(Key::C, crouch);
    }
    Vec3 pos() const { return player->transform().position(); }
    float flatMoved(Vec3 a, Vec3 b) const { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(MovementTest, StartTurnsTheBodyAndLocksTheCursor) {
    EXPECT_FLOAT_EQ(mv->Look.x, 0.0f);  // authored -90, plus the start turn
    EXPECT_NEAR(player->transform().eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_TRUE(input(world).cursorLocked());
    EXPECT_FALSE(input(world).cursorVisible());
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(MovementTest, InputCasesForSpeedRunAndCrouch) {
    struct Case {
        const char* what;
        float h, v;
        bool shift, crouch;
        float speedPerSecond;  // across the floor, after a frame at walking speed
        bool run, crouching;
    } cases[] = {
        {"forward", 0, 1, false, false, 3, false, false},
        {"diagonal is clamped to speed", 1, 1, false, false, 3, false, false},
        {"half stick walks at half speed", 0.5f, 0, false, false, 1.5f, false, false},
        {"run needs the run control", 0, 1, false, false, 3, false, false},
        {"run: shift and more than 60 % forward", 0, 0.61f, true, false, 3 * 0.61f, true, false},
        {"exactly 60 % forward does not run", 0, 0.6f, true, false, 3 * 0.6f, false, false},
        {"backwards never runs", 0, -1, true, false, 3, false, false},
        {"sideways only never runs", 1, 0, true, false, 3, false, false},
        {"crouch key crouches", 0, 0.3f, false, true, 0.9f, false, true},
        {"running wins over crouch", 0, 1, true, true, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mv->speed = mv->walkSpeed;
        hold(c.h, c.v, c.shift, c.crouch);
        Vec3 before = pos();
        world.frame();
        EXPECT_NEAR(flatMoved(before, pos()) * 60.0f, c.speedPerSecond, 0.02f);
        EXPECT_EQ(mv->isRunning, c.run);
        EXPECT_EQ(mv->isCrouching, c.crouching);
        EXPECT_EQ(mv->moveMode, c.run ? MoveMode::Run : (c.crouching ? MoveMode::Crouch : MoveMode::Walk));
        hold(0, 0);
        world.runFrames(2);
        mv->currentWeightCrouch = 0;
    }
}

TEST_F(MovementTest, SpeedBlendsTowardsTheModesTarget) {
    hold(0, 1, true);
    world.frame();
    // One frame at rate 7: walk 3 -> 3 + 3 * 7/60.
    EXPECT_NEAR(mv->speed, 3.0f + 3.0f * 7.0f / 60.0f, 1e-4f);
    world.runFrames(120);
    EXPECT_NEAR(mv->speed, 6.0f, 1e-3f);
    EXPECT_GT(flatMoved({0, 0, 0}, pos()), 8.0f);
}

TEST_F(MovementTest, RunningNeverStartsInTheAir) {
    player->transform().setPosition({0, 5, 0});
    hold(0, 1, true);
    world.runFrames(3);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_FALSE(mv->isRunning);
    EXPECT_LT(pos().y, 5.0f - 2 * 10.0f / 60.0f);  // falls at gravity
}

TEST_F(MovementTest, CrouchHeightStaysWithinOneUnitOfStanding) {
    struct Case {
        float normal, crouch, settled;
    } cases[] = {
        {1.4f, 0.8f, 0.8f},  // a gap below 1 is crossed fully
        {3.0f, 0.8f, 2.0f},  // a wider gap stops 1 unit below standing
    };
    Entity& holder = *world.findPath("Player/Camera");
    for (const Case& c : cases) {
        mv->normalHeight = c.normal;
        mv->crouchHeight = c.crouch;
        hold(0, 0, false, true);
        world.runFrames(10);
        // The blend moves by weightCrouch per second: 10 frames at 3/s.
        EXPECT_NEAR(mv->currentWeightCrouch, 0.5f, 1e-4f);
        world.runFrames(60);
        EXPECT_FLOAT_EQ(mv->currentWeightCrouch, 1.0f);
        EXPECT_NEAR(cc->height, c.settled, 1e-5f);
        EXPECT_NEAR(cc->center.y, c.settled / 2, 1e-5f);
        EXPECT_NEAR(holder.transform().localPosition().y, c.settled + 0.3f, 1e-5f);
        EXPECT_GT(mv->speed, 1.5f);  // towards crouchSpeed at weightCrouch per second
        EXPECT_LT(mv->speed, 1.6f);
        hold(0, 0);
        world.runFrames(60);
        EXPECT_NEAR(cc->height, c.normal, 1e-5f);
    }
}

TEST_F(MovementTest, WalkingDownARampKeepsTheControllerOnIt) {
    // A 30 degree ramp; a fall speed below the walk's descent (4 * tan 30 = 2.3
    // units/s) would leave the surface without the slope step. The second
    // case faces the other way, down a ramp that falls towards -Z.
    struct Case {
        float rampPitch, yaw;
    } cases[] = {{30, 0}, {-30, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        Entity& ramp = world.createEntity("Ramp");
        ramp.setStatic(true);
        ramp.transform().setPositionAndRotation({20, 5, 0}, Quat::euler(c.rampPitch, 0, 0));
        ramp.addComponent<BoxCollider>().size = {6, 1, 30};
        Vec3 n = ramp.transform().up();
        Vec3 top = ramp.transform().transformPoint({0, 0.5f, 0});
        auto surfaceY = [&](Vec3 p) { return top.y - (n.x * (p.x - top.x) + n.z * (p.z - top.z)) / n.y; };

        mv->gravity = 1.5f;
        mv->walkSpeed = 4;
        mv->speed = 4;
        mv->Look = {c.yaw, 0};
        float startZ = c.rampPitch > 0 ? -6.0f : 6.0f;
        Vec3 start{20, 0, startZ};
        start.y = surfaceY(start) + 0.05f;
        player->transform().setPosition(start);
        hold(0, 0);
        world.runFrames(20);  // settle onto the ramp
        hold(0, 1);
        float worst = 0;
        int touching = 0;
        for (int i = 0; i < 90; ++i) {
            world.frame();
            worst = std::max(worst, pos().y - surfaceY(pos()));
            touching += cc->isGrounded();
        }
        // The pivot's gap above the ramp at its own x, z: the capsule's
        // round foot on a 30 degree face plus the skin is about 0.07.
        EXPECT_LT(worst, 0.1f);
        // The controller keeps a skin gap after each landing, so a slow
        // fall touches at least every other frame.
        EXPECT_GE(touching, 45);
        EXPECT_GT(std::fabs(pos().z - startZ), 5.0f);  // it did walk down
        hold(0, 0);
        world.destroy(ramp);
        world.frame();
    }
}

TEST_F(MovementTest, FootstepLoopFollowsTheWalk) {
    AudioSource& feet = *player->getComponent<AudioSource>();
    struct Step {
        float h, v;
        bool mov;
        bool playing;
    } steps[] = {
        {0, 1, false, true},      // forward only: heard
        {0.2f, 1, false, true},   // keeps playing
        {-1, 0, false, true},     // sideways only: still heard
        {0, 0, true, false},      // held still (hidden, sitting): the last Move is not a walk
        {0, -1, false, true},     // walking again
        {0, 0, false, false},     // exactly zero stops it
    };
    for (const Step& s : steps) {
        mv->mov = s.mov;
        hold(s.h, s.v);
        world.frame();
        EXPECT_EQ(mv->testFoot, s.playing) << s.h << " " << s.v;
        EXPECT_EQ(feet.isPlaying(), s.playing) << s.h << " " << s.v;
    }
    // Another part clears testFoot (a new surface clip): the next frame of
    // the walk plays again.
    hold(0, 1);
    world.frame();
    feet.Stop();
    mv->testFoot = false;
    world.frame();
    EXPECT_TRUE(feet.isPlaying());
}

TEST_F(MovementTest, FrozenPlayerNeitherMovesNorTurns) {
    mv->mov = true;
    Vec3 before = pos();
    hold(1, 1);
    in.addMouseDelta({100, 0});
    world.runFrames(5);
    EXPECT_FLOAT_EQ(flatMoved(before, pos()), 0.0f);
    EXPECT_FLOAT_EQ(mv->Look.x, 0.0f);
}

TEST_F(MovementTest, MouseLooksWithoutFrameTime) {
    in.addMouseDelta({10, 5});  // axes 1 and 0.5
    world.frame();
    EXPECT_NEAR(mv->Look.x, 6.0f, 1e-4f);
    EXPECT_NEAR(mv->Look.y, -3.0f, 1e-4f);
    EXPECT_NEAR(world.findPath("Player/Camera")->transform().localEulerAngles().x, 357.0f, 1e-3f);
    in.addMouseDelta({0, -1000});  // far down: clamped
    world.frame();
    EXPECT_FLOAT_EQ(mv->Look.y, mv->maxVerticalLook);
}

struct TouchModeTest : MovementTest {
    void SetUp() override {
        MovementTest::SetUp();
        mv->controllerMode = ControllerMode::Android;
    }
};

TEST_F(TouchModeTest, OnlyMovingTouchesOnTheLookSideAwayFromButtonsTurn) {
    const float perPixel = 6.0f / 60.0f;  // sensitivty * frame time
    struct Case {
        const char* what;
        TouchPhase phase;
        Vec2 at, delta;
        float yaw;
    } cases[] = {
        {"right side, moving", TouchPhase::Moved, {1400, 500}, {10, 0}, 10 * perPixel},
        {"left of the threshold", TouchPhase::Moved, {900, 500}, {10, 0}, 0},
        {"exactly on the threshold", TouchPhase::Moved, {960, 500}, {10, 0}, 0},
        {"over the run button", TouchPhase::Moved, {1700, 200}, {10, 0}, 0},
        {"held still", TouchPhase::Stationary, {1400, 500}, {10, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.setTouch(3, TouchPhase::Began, c.at);
        world.frame();
        float before = mv->Look.x;
        in.setTouch(3, c.phase, c.at, c.delta);
        world.frame();
        EXPECT_NEAR(mv->Look.x - before, c.yaw, 1e-4f);
        in.setTouch(3, TouchPhase::Ended, c.at);
        world.runFrames(2);
    }
    // An upward drag looks up.
    in.setTouch(4, TouchPhase::Moved, {1400, 500}, {0, 20});
    world.frame();
    EXPECT_NEAR(mv->Look.y, -20 * perPixel, 1e-4f);
}

TEST_F(TouchModeTest, JoystickRunsWithBothTogglesAndCrouchesWhenRunFails) {
    mv->ButtonMobile("run");
    mv->ButtonMobile("crouch");
    ASSERT_TRUE(mv->mobileRun && mv->mobileCrouch);
    struct Case {
        Vec2 finger;  // on the stick: centre (200, 200), radius 100
        bool run, crouch;
    } cases[] = {
        {{200, 300}, true, false},   // full forward
        {{200, 270}, true, false},   // 70 %
        {{200, 250}, false, true},   // 50 %: crouches instead
        {{300, 200}, false, true},   // sideways
        {{200, 100}, false, true},   // backwards
    };
    for (const Case& c : cases) {
        in.setTouch(1, TouchPhase::Began, c.finger);
        world.frame();
        EXPECT_EQ(mv->isRunning, c.run) << c.finger.x << "," << c.finger.y;
        EXPECT_EQ(mv->isCrouching, c.crouch) << c.finger.x << "," << c.finger.y;
        in.setTouch(1, TouchPhase::Ended, c.finger);
        world.runFrames(2);
    }
    // The stick moves the player at speed; mov zeroes the wish.
    float speedBefore = mv->speed;
    in.setTouch(1, TouchPhase::Began, {200, 300});
    world.frame();
    EXPECT_NEAR(mv->Move.y, speedBefore, 1e-4f);
    mv->mov = true;
    mv->Inputed();
    EXPECT_EQ(mv->Move, Vec2(0, 0));
}

TEST_F(TouchModeTest, LockedButtonsIgnorePresses) {
    UiImage& pic = *world.findPath("HUD/Crouch")->getComponent<UiImage>();
    mv->chek = true;
    mv->ButtonMobile("run");
    mv->ButtonMobile("crouch");
    EXPECT_FALSE(mv->mobileRun);
    EXPECT_FALSE(mv->mobileCrouch);
    EXPECT_EQ(pic.sprite, "sit");
    EXPECT_EQ(pic.transform().localScale(), Vec3::one());

    mv->chek = false;
    world.findPath("HUD/Run")->getComponent<UiButton>()->Click();
    EXPECT_TRUE(mv->mobileRun);
    mv->ButtonMobile("crouch");
    EXPECT_TRUE(mv->mobileCrouch);
    EXPECT_EQ(pic.sprite, "down");
    EXPECT_EQ(pic.transform().localScale(), Vec3(0.6f, 0.6f, 0.6f));
    mv->ButtonMobile("crouch");
    EXPECT_EQ(pic.sprite, "sit");
    mv->ButtonMobile("jump");  // unknown acts change nothing
    EXPECT_TRUE(mv->mobileRun);
    EXPECT_FALSE(mv->mobileCrouch);
}

TEST_F(MovementTest, LookAtPointAimsTheCameraCentre) {
    Entity& holder = *world.findPath("Player/Camera");
    Vec3 targets[] = {{5, 1.7f, 5}, {-3, 0, -4}, {0, 4, 1}};
    for (Vec3 t : targets) {
        mv->lookAtPoint(t);
        Vec3 want = (t - holder.transform().position()).normalized();
        EXPECT_GT(dot(holder.transform().forward(), want), 0.9999f) << t.x << "," << t.y << "," << t.z;
        world.frame();  // Movement's own frame keeps the aim
        EXPECT_GT(dot(holder.transform().forward(), want), 0.999f);
    }
}

TEST_F(MovementTest, LevelCheckReportsAMissingControllerAndSwappedHeights) {
    Entity& e = world.createEntity("Bare");
    auto& m = e.addComponent<Movement>();
    m.crouchHeight = 2;
    m.normalHeight = 1;
    std::vector<std::string> faults;
    m.checkLevel(faults);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("CharacterController"), std::string::npos);
    // And a frame without a controller does not fail.
    world.runFrames(2);
    faults.clear();
    mv->checkLevel(faults);
    EXPECT_TRUE(faults.empty());
}

}  // namespace
}  // namespace ah

namespace ah {
namespace {

TEST_F(MovementTest, ATurnWrittenFromOutsideBecomesTheLookYaw) {
    // The respawn faces the hidden player a set way; the look must keep it.
    player->setActive(false);
    player->transform().setLocalEulerAngles({0, -140.33f, 0});
    player->setActive(true);
    world.runFrames(3);
    EXPECT_NEAR(player->transform().localEulerAngles().y, 360 - 140.33f, 1e-2f);
    in.addMouseDelta({50, 0});  // and the mouse turns on from there: 30 degrees
    world.runFrames(1);
    EXPECT_NEAR(player->transform().localEulerAngles().y, 360 - 140.33f + 30, 1e-2f);
}

}  // namespace
}  // namespace ah
