// Keyboard, mouse, touch and gamepad each move or turn the player: SDL events
// through the window's back end into the real Movement on a real floor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "app/window/sdl_input_backend.h"
#include "platform/audio/audio_components.h"
#include "platform/level/level.h"
#include "player/movement.h"
#include "sdl_fixture.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// A floor, the player rig and the on-screen joystick (bottom-left quarter).
constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
  {"name": "player", "tag": "Player", "position": [0, 0.02, 0],
   "components": [
     {"type": "CharacterController", "radius": 0.3, "height": 1.4, "center": [0, 0.7, 0]},
     {"type": "Movement", "walkSpeed": 3, "runSpeed": 6, "speed": 3, "normalHeight": 1.4, "crouchHeight": 0.8,
      "sensitivty": 6, "screenTouchForCamera": 0.5, "CameraHolder": "@player/Camera",
      "charcc": "@player#CharacterController"}],
   "children": [{"name": "Camera", "position": [0, 1.7, 0]}]},
  {"name": "Input", "components": [{"type": "InputManager", "joystickMobile": "@HUD/Stick#UiJoystick"}]},
  {"name": "HUD", "components": [{"type": "Canvas", "scaleMode": 0}],
   "children": [{"name": "Stick", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [60, 60], "sizeDelta": [200, 200]},
       {"type": "UiImage", "shape": 3}, {"type": "UiJoystick"}]}]}
]})";

// Each test plays one device: an event goes onto SDL's queue, comes back out into the back end,
// and the next world frame lets Movement act on it. The checks then compare the player's position
// or yaw with values taken before the input. A test calls start() first, because it fills the
// pointers the helpers use.
class DevicesDriveMovement : public test::SdlTest {
protected:
    // The components are registered before the level is loaded, since the level names them by
    // type. The mode is also set by then, so the scene starts under it.
    void start(ControllerMode mode) {
        registerAllComponents();
        setPlatformControllerMode(mode);
        configureAudio(world, AudioSystemConfig{});
        auto b = std::make_unique<SdlInputBackend>();
        // The raw pointer is taken before ownership moves into the world's input, because the
        // unique_ptr is empty afterwards and the tests still feed events through it.
        backend = b.get();
        // Window and pixel sizes are equal, so one unit of mouse motion is one pixel in the sums
        // below.
        backend->setScreenSize(1280, 720, 1280, 720);
        backend->setMouseAsTouch(mode == ControllerMode::Android);
        input(world).setBackend(std::move(b));
        // Throws away whatever is already queued, so that no earlier event reaches the new back
        // end.
        drain([](const SDL_Event&) {});
        // The process id keeps test processes that run side by side out of each other's directory.
        dir = fs::temp_directory_path() / ("ah_devices_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "level.json") << kLevel;
        std::vector<LevelError> errors;
        ASSERT_TRUE(loadLevel(world, dir / "level.json", errors)) << (errors.empty() ? "" : errors[0].format());
        player = world.find("player");
        mv = player->getComponent<Movement>();
        // The floor's top is at -0.5 + 1/2 = 0 and the player is placed 0.02 above it.
        world.runFrames(10);  // start and settle
    }
    // The mode is not part of the world and would outlast this test, so it is cleared here.
    void TearDown() override {
        setPlatformControllerMode(std::nullopt);
        fs::remove_all(dir);
    }
    void send(SDL_Event e) {
        deliver(e, [this](const SDL_Event& got) { backend->handleEvent(got); });
    }
    // The queue is drained before every frame, not just after a send: polling also makes SDL
    // report changes of the virtual pad, which no test pushes by hand.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            drain([this](const SDL_Event& got) { backend->handleEvent(got); });
            world.frame();
        }
    }
    float yaw() const { return mv->Look.x; }
    // Measures along the floor and leaves height out, so settling or stepping vertically does not
    // count as walking.
    float moved(Vec3 from) const {
        Vec3 p = player->transform().position();
        return std::hypot(p.x - from.x, p.z - from.z);
    }
    // Positions and deltas are fractions of the window with y growing downwards, as SDL reports
    // touches. A push upwards therefore has a negative dy.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.dx = dx;
        e.tfinger.dy = dy;
        e.tfinger.pressure = 1;
        return e;
    }

    World world;
    // Borrowed: the world's input owns the back end, and the player and its Movement belong to the
    // world.
    SdlInputBackend* backend = nullptr;
    fs::path dir;
    Entity* player = nullptr;
    Movement* mv = nullptr;
};

TEST_F(DevicesDriveMovement, KeyboardWalksAndTheMouseTurns) {
    start(ControllerMode::PC);
    Vec3 from = player->transform().position();
    // One press is enough for all 30 frames, as the key counts as held until its release is sent.
    // At 3 units/s the half second covers about 1.5 units, so the limit of 1 leaves some room.
    send(test::keyEvent(SDL_SCANCODE_W, true));
    frames(30);
    send(test::keyEvent(SDL_SCANCODE_W, false));
    EXPECT_GT(moved(from), 1.0f) << "half a second of W at 3 units/s";

    float before = yaw();
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 50;  // 50 px -> Mouse X 5 -> 30 degrees at a look factor of 6
    send(m);
    frames(1);
    EXPECT_NEAR(yaw() - before, 30.0f, 1e-3f);
}

TEST_F(DevicesDriveMovement, GamepadSticksWalkAndTurn) {
    start(ControllerMode::PC);
    int index = test::attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle, needed to set the axes; the back end opens the controller for itself.
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    // Delivers SDL's notice of the new device before any axis moves.
    frames(1);
    Vec3 from = player->transform().position();
    float before = yaw();
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // forward
    frames(30);
    EXPECT_GT(moved(from), 1.0f);
    EXPECT_NEAR(yaw(), before, 1e-3f) << "walking does not turn";
    // The left stick is centred first, so that the frames below test the right stick alone.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // look right
    frames(10);
    EXPECT_GT(yaw() - before, 1.0f);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(DevicesDriveMovement, TouchJoystickWalksAndADragOnTheRightTurns) {
    start(ControllerMode::Android);
    Vec3 from = player->transform().position();
    // A finger on the joystick (bottom-left), pushed up.
    send(finger(SDL_FINGERDOWN, 1, 160.0f / 1280, 1 - 160.0f / 720));
    // The press gets a frame of its own at the stick's centre. The stick spans 60 to 260 pixels
    // both ways, so its centre is 160, 160 from the bottom left.
    frames(1);
    // Moves the finger from 160 to 240 pixels above the bottom edge, 80 upwards. It is not lifted,
    // so the stick stays pushed for the frames that follow.
    send(finger(SDL_FINGERMOTION, 1, 160.0f / 1280, 1 - 240.0f / 720, 0, -80.0f / 720));
    frames(30);
    EXPECT_GT(moved(from), 1.0f) << "the joystick walks";

    // Read while the first finger still holds the stick: the turn has to work during walking.
    float before = yaw();
    // A second finger drags on the look side.
    send(finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f));
    frames(1);
    // The drag runs from 0.75 * 1280 = 960 pixels, right of the middle at 640, by 0.03 * 1280 =
    // 38.4 pixels to the right.
    send(finger(SDL_FINGERMOTION, 2, 0.78f, 0.5f, 0.03f, 0));
    frames(1);
    EXPECT_GT(yaw() - before, 0.1f) << "the drag turns the view";
    send(finger(SDL_FINGERUP, 2, 0.78f, 0.5f));
    send(finger(SDL_FINGERUP, 1, 160.0f / 1280, 1 - 240.0f / 720));
    frames(2);
}

}  // namespace
}  // namespace ah
