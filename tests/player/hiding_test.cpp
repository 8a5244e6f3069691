// The rules of hiding and climbing that a whole-school scenario cannot pin to
// the step or the frame: the hidden view's yaw limits, the ladder's look
// update, and the move speed the house and its cat set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "platform/level/level.h"
#include "player/hiding/hiding_look_input.h"
#include "player/hiding/ladder.h"
#include "player/hiding/look_stick_input.h"
#include "platform/input/input.h"
#include "player/movement.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// A row sets the camera's yaw, runs one physics step and reads the yaw back. Yaws above 180 count
// as yaw minus 360 before the limits apply: 290 becomes -70, is held at -60 and reads back as 300.
// The turn is added after the clamp, so 59 plus 2 degrees may end at 61, past the limit.
TEST(HidingLookInput, YawIsBroughtBackWithinTheLimitsCountingAbove180AsNegative) {
    struct Case {
        const char* what;
        Vec3 start;     // Euler degrees of the camera
        float turn;     // look.y, degrees per second
        float yaw;      // read back after one physics step, in [0, 360)
    } cases[] = {
        {"350 is -10, inside", {0, 350, 0}, 0, 350},
        {"290 is -70, held at -60", {0, 290, 0}, 0, 300},
        {"70 is held at 60", {0, 70, 0}, 0, 60},
        {"181 is -179, held at -60", {0, 181, 0}, 0, 300},
        {"pitch and roll are kept", {12, 20, 0}, 0, 20},
        {"the stick turns after the clamp", {0, 59, 0}, 100, 61},
        {"a negative pull turns left", {0, 0, 0}, -100, 358},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // A frame of 0.02 s holds one physics step, so 100 degrees per second turns the yaw by 2
        // degrees: from 59 to 61, or with -100 from 0 to 358.
        world.setFixedFrameTime(0.02);
        Entity& cam = world.createEntity("Camera");
        auto& in = cam.addComponent<HidingLookInput>();
        in.minYRot = -60;
        in.maxYRot = 60;
        in.cameras = Handle<Entity>(&cam);
        in.look = {0, c.turn, 0};
        cam.transform().setEulerAngles(c.start);
        world.frame();
        // The expected yaws hold for a single step: a second one would clamp 61 back to 60 and
        // then turn it on to 62.
        ASSERT_EQ(world.time().fixedStepCount, 1u);
        Vec3 e = cam.transform().eulerAngles();
        EXPECT_NEAR(e.y, c.yaw, 1e-3f);
        EXPECT_NEAR(e.x, c.start.x, 1e-3f);
    }
}

// One mouse pixel is 0.1 on the look axis, so at sensitivty 6 it is worth 0.6 degrees, and sixty
// frames of it give 36. That stays below maxYRot, so the clamp does not shape the result.
TEST(LookStickInput, OnADesktopTheMouseTurnsTheHiddenViewAsFastAsThePlayersOwnLook) {
    registerAllComponents();
    World world;
    ScriptedInput& in = *input(world).scripted();
    Entity& player = world.createEntity("player");
    auto& mv = player.addComponent<Movement>();
    mv.sensitivty = 6;
    Entity& cam = world.createEntity("Camera");
    auto& look = cam.addComponent<HidingLookInput>();
    look.minYRot = -60;
    look.maxYRot = 60;
    look.cameras = Handle<Entity>(&cam);
    Entity& stick = world.createEntity("LookStick");
    stick.addComponent<LookStickInput>().movement = Handle<Movement>(&mv);
    player.setActive(false);  // hidden: only the look stick's reading turns anything
    world.runFrames(2);
    // One pixel a frame for a second: the player's look would turn 0.6 degrees a frame.
    for (int i = 0; i < 60; ++i) {
        in.addMouseDelta({1, 0});
        world.frame();
    }
    float yaw = cam.transform().eulerAngles().y;
    EXPECT_NEAR(yaw, 36.0f, 1.5f);
}

// A floor, the player rig and a ladder end whose button climbs.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "player", "position": [0, 0.02, 0], "tag": "Player",
   "components": [
     {"type": "CharacterController", "radius": 0.3, "height": 1.4, "center": [0, 0.7, 0]},
     {"type": "Movement", "gravity": 10, "walkSpeed": 3, "runSpeed": 6, "crouchSpeed": 1.5, "speed": 3,
      "normalHeight": 1.4, "crouchHeight": 0.8, "Look": [-90, 0], "CameraHolder": "@player/Camera",
      "charcc": "@player#CharacterController"}],
   "children": [{"name": "Camera", "position": [0, 1.7, 0]}]},
  {"name": "HUD", "components": [{"type": "Canvas", "scaleMode": 0}],
   "children": [{"name": "Climb", "active": false}]},
  {"name": "Zone", "components": [
     {"type": "Ladder", "firstPersonController": "@player#Movement", "_button": "@HUD/Climb",
      "_player": "@player", "_playerParent": "@player/Camera", "_uiParent": "@HUD",
      "_firstPersonController": "@player#Movement"}]}
]})";

// Loads kLevel through the real level loader, so the ladder's references are resolved from their
// "@" paths as in a level file. The raw pointers are borrowed from the world and are valid only
// while it lives.
struct RigTest : ::testing::Test {
    World world;
    fs::path dir;
    Movement* mv = nullptr;
    Ladder* ladder = nullptr;
    Entity* player = nullptr;

    void SetUp() override {
        registerAllComponents();
        // The process id keeps test processes that run at the same time from sharing, and then
        // deleting, one directory.
        dir = fs::temp_directory_path() / ("ah_ladder_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // loadLevel reads it.
        std::ofstream(dir / "level.json") << kLevel;
        std::vector<LevelError> errors;
        ASSERT_TRUE(loadLevel(world, dir / "level.json", errors)) << (errors.empty() ? "" : errors[0].format());
        player = world.find("player");
        mv = player->getComponent<Movement>();
        ladder = world.find("Zone")->getComponent<Ladder>();
        // Lets the player settle from 0.02 above the floor and the start turn bring the authored
        // look of -90 to yaw 0, which the tests take as their starting point.
        world.runFrames(5);
    }
    void TearDown() override { fs::remove_all(dir); }

    float yaw() const { return player->transform().eulerAngles().y; }

    // Climbs, turns the look while the controller is suspended, and returns
    // the body's yaw at the end of the frame in which the controller resumes.
    float climbTurningTo(void (Ladder::*climb)(), float lookYaw) {
        double start = world.time().frameTime;
        (ladder->*climb)();
        EXPECT_FALSE(mv->enabled());
        mv->Look.x = lookYaw;
        // The guard ends the loop after 100 frames if the controller never resumes, so a failure
        // shows up in the checks instead of as a hang.
        for (int guard = 0; !mv->enabled() && guard < 100; ++guard) {
            world.frame();
            double t = world.time().frameTime - start;
            EXPECT_LT(t, Ladder::kResumeAt + 0.02);
            // The small margin absorbs rounding in the summed frame times; without it the frame
            // that lands on kPlaceAt could still be counted as before it.
            if (t < Ladder::kPlaceAt - 1e-6) {
                EXPECT_FALSE(world.findPath("player/Camera")->activeSelf());
                EXPECT_FALSE(world.find("HUD")->activeSelf());
            }
        }
        EXPECT_TRUE(world.findPath("player/Camera")->activeSelf());
        EXPECT_TRUE(world.find("HUD")->activeSelf());
        return yaw();
    }
};

// Both climbs write a new look while Movement is disabled. Going up, the frame that resumes it
// already turns the body to 40. Going down, that frame still ends at the old 40, and 80 is reached
// one frame later.
TEST_F(RigTest, ClimbingUpEndsWithTheLookAppliedAndDownLeavesItToTheNextFrame) {
    ASSERT_NEAR(yaw(), 0.0f, 1e-3f);
    EXPECT_NEAR(climbTurningTo(&Ladder::GoyLadder, 40.0f), 40.0f, 1e-3f);
    EXPECT_NEAR((player->transform().position() - Ladder::kTop).magnitude(), 0.0f, 0.05f);

    EXPECT_NEAR(climbTurningTo(&Ladder::GoyDownLadder, 80.0f), 40.0f, 1e-3f);
    EXPECT_NEAR((player->transform().position() - Ladder::kBottom).magnitude(), 0.0f, 0.05f);
    world.frame();
    EXPECT_NEAR(yaw(), 80.0f, 1e-3f);
}

TEST_F(RigTest, ThePlayerStandsAtTheOtherEndFrom03Seconds) {
    double start = world.time().frameTime;
    ladder->GoyLadder();
    Vec3 from = player->transform().position();
    // The position is checked before the frame runs, so the frame that reaches kPlaceAt ends the
    // loop and its result is checked below. Movement is still disabled there: placing the player
    // comes before giving back control.
    while (world.time().frameTime - start < Ladder::kPlaceAt - 1e-6) {
        EXPECT_NEAR((player->transform().position() - from).magnitude(), 0.0f, 1e-4f);
        world.frame();
    }
    EXPECT_NEAR((player->transform().position() - Ladder::kTop).magnitude(), 0.0f, 1e-4f);
    EXPECT_FALSE(mv->enabled());
}

// The factor is the given speed over 13 and applies to the authored paces, not the current ones: 3
// becomes about 1.62. Scaling the current pace would make the second call give about 0.87, and the
// normal speed would no longer restore 3, 6 and 1.5.
TEST_F(RigTest, MoveSpeedScalesEveryPaceFromTheAuthoredOnes) {
    mv->SetMoveSpeed(7);
    EXPECT_FLOAT_EQ(mv->walkSpeed, 3.0f * 7 / 13);
    EXPECT_FLOAT_EQ(mv->runSpeed, 6.0f * 7 / 13);
    EXPECT_FLOAT_EQ(mv->crouchSpeed, 1.5f * 7 / 13);
    mv->SetMoveSpeed(7);  // the cat reaching the player twice does not slow twice
    EXPECT_FLOAT_EQ(mv->walkSpeed, 3.0f * 7 / 13);
    mv->SetMoveSpeed(IPlayerControls::kNormalMoveSpeed);
    EXPECT_FLOAT_EQ(mv->walkSpeed, 3.0f);
    EXPECT_FLOAT_EQ(mv->runSpeed, 6.0f);
    EXPECT_FLOAT_EQ(mv->crouchSpeed, 1.5f);
}

}  // namespace
}  // namespace ah
