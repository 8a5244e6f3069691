// The SDL back end as the game sees it: events pushed through SDL's queue,
// read back through the world's InputSystem after a frame.
#include <gtest/gtest.h>

#include "app/window/sdl_input_backend.h"
#include "sdl_fixture.h"

using namespace ah;
using ah::test::keyEvent;

namespace {

// Checks the back end without a level or a player. Events are sent through SDL's queue into the
// back end, a world frame publishes them, and in() reads the result. A check therefore belongs
// after world.frame(), and edges and deltas have to be read in the very frame that carries them.
class InputBackendTest : public ah::test::SdlTest {
protected:
    void SetUp() override {
        auto b = std::make_unique<SdlInputBackend>();
        backend = b.get();
        backend->setScreenSize(1280, 720, 640, 360);  // a high-density window: 2 pixels per unit
        input(world).setBackend(std::move(b));
        // Empties the queue so that a test starts from its own events.
        drain([](const SDL_Event&) {});
    }
    void send(SDL_Event e) {
        deliver(e, [this](const SDL_Event& got) { backend->handleEvent(got); });
    }
    InputSystem& in() { return input(world); }

    World world;
    SdlInputBackend* backend = nullptr;
};

TEST_F(InputBackendTest, KeysDriveTheNamedAxesAndActions) {
    // Keys held together, and the axis values expected while they are down.
    struct Case {
        std::vector<SDL_Scancode> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{SDL_SCANCODE_W}, 0, 1},
        {{SDL_SCANCODE_S}, 0, -1},
        {{SDL_SCANCODE_A}, -1, 0},
        {{SDL_SCANCODE_RIGHT}, 1, 0},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_D}, 1, 1},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},  // opposite keys cancel
    };
    // Each case lets go of its keys and runs a frame before the next one, so no key carries over
    // into the following sums.
    for (const Case& c : cases) {
        for (SDL_Scancode sc : c.held) send(keyEvent(sc, true));
        world.frame();
        EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), c.horizontal) << c.held.size() << " key(s), first " << c.held[0];
        EXPECT_FLOAT_EQ(in().getAxis("Vertical"), c.vertical) << c.held[0];
        for (SDL_Scancode sc : c.held) send(keyEvent(sc, false));
        world.frame();
        EXPECT_EQ(in().getAxis("Horizontal"), 0);
    }

    // The action keys, with their edges in the frame of the change.
    send(keyEvent(SDL_SCANCODE_LSHIFT, true));
    send(keyEvent(SDL_SCANCODE_E, true));
    world.frame();
    EXPECT_TRUE(in().getKey(Key::LeftShift));
    // The down edge lasts one frame: it is true here and false after the next frame, although the
    // key is still held.
    EXPECT_TRUE(in().getKeyDown(Key::E));
    world.frame();
    EXPECT_TRUE(in().getKey(Key::E));
    EXPECT_FALSE(in().getKeyDown(Key::E));
    send(keyEvent(SDL_SCANCODE_E, false));
    world.frame();
    EXPECT_TRUE(in().getKeyUp(Key::E));
}

TEST_F(InputBackendTest, MouseMotionIsATenthOfThePixelDeltaForOneFrame) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 50;
    m.motion.xrel = 15;   // window units; 30 pixels
    m.motion.yrel = -10;  // up on screen
    send(m);
    m.motion.xrel = 5;    // a second motion in the same frame adds up
    m.motion.yrel = 0;
    send(m);
    world.frame();
    EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), 4.0f);  // (30 + 10) px * 0.1
    EXPECT_FLOAT_EQ(in().getAxis("Mouse Y"), 2.0f);  // 20 px up
    // The position comes from the absolute x and y, not from the summed motion: 100 * 2 = 200
    // across, and 50 * 2 = 100 from the top, which is 620 from the bottom.
    EXPECT_FLOAT_EQ(in().mousePosition().x, 200.0f);
    EXPECT_FLOAT_EQ(in().mousePosition().y, 720.0f - 100.0f);  // origin bottom-left
    // A frame without motion reads zero, because the axis is a change per frame and not a held
    // state.
    world.frame();
    EXPECT_EQ(in().getAxis("Mouse X"), 0);
}

// Leaves dx and dy at zero, so a touch's movement in these tests has to come from the difference
// between its positions.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputBackendTest, FingersBecomeTouchesWithPhasesAndSmallIds) {
    send(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    world.frame();
    ASSERT_EQ(in().touchCount(), 1);
    // SDL's id of 9001 is replaced by the smallest free number.
    EXPECT_EQ(in().touch(0).fingerId, 0);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
    // 0.25 * 1280 = 320. The y axis is flipped: (1 - 0.5) * 720 = 360.
    EXPECT_FLOAT_EQ(in().touch(0).position.x, 320.0f);
    EXPECT_FLOAT_EQ(in().touch(0).position.y, 360.0f);

    send(finger(SDL_FINGERDOWN, 77, 0.9f, 0.1f));  // a second finger takes the next id
    send(finger(SDL_FINGERMOTION, 9001, 0.25f, 0.4f));
    world.frame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(in().touch(0).deltaPosition.y, 72.0f, 1e-3);  // 0.1 of 720, upwards
    EXPECT_EQ(in().touch(1).fingerId, 1);
    EXPECT_EQ(in().touch(1).phase, TouchPhase::Began);

    send(finger(SDL_FINGERUP, 9001, 0.25f, 0.4f));
    world.frame();
    // Looked up by finger id, as a place in the list can shift when a touch ends. The assertion
    // guards the dereference that follows.
    ASSERT_NE(in().findTouch(0), nullptr);
    EXPECT_EQ(in().findTouch(0)->phase, TouchPhase::Ended);
    // The second finger sent nothing in this frame, so it is still down but reported as resting.
    EXPECT_EQ(in().findTouch(1)->phase, TouchPhase::Stationary);
    world.frame();
    // An ended touch stays for one frame so that the game can see it, and then goes; finger 1
    // remains.
    EXPECT_EQ(in().touchCount(), 1);

    // The freed id is the next finger's.
    send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    world.frame();
    EXPECT_NE(in().findTouch(0), nullptr);
    EXPECT_EQ(in().findTouch(0)->phase, TouchPhase::Began);
}

TEST_F(InputBackendTest, TouchModeMakesTheLeftButtonFingerZero) {
    backend->setMouseAsTouch(true);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = 320;
    b.button.y = 180;
    send(b);
    world.frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).fingerId, 0);
    // Mouse positions are window units, so 320 * 2 = 640 pixels.
    EXPECT_FLOAT_EQ(in().touch(0).position.x, 640.0f);
    // The button is still reported as a mouse button as well as a touch.
    EXPECT_TRUE(in().getMouseButton(MouseButton::Left));

    // A real finger meanwhile does not take the mouse's id.
    send(finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f));
    // The finger went down before this release, while id 0 was still in use, so it gets id 1 even
    // though both events fall in the same frame.
    b.type = SDL_MOUSEBUTTONUP;
    send(b);
    world.frame();
    EXPECT_EQ(in().findTouch(0)->phase, TouchPhase::Ended);
    EXPECT_NE(in().findTouch(1), nullptr);
}

TEST_F(InputBackendTest, FocusLossLetsGoOfEverything) {
    send(keyEvent(SDL_SCANCODE_W, true));
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    world.frame();
    // No key-up or finger-up event is sent: the back end has to end what is held by itself. The
    // touch ends as Canceled, not Ended, so the game can tell it from a lifted finger.
    backend->releaseAll();
    world.frame();
    EXPECT_EQ(in().getAxis("Vertical"), 0);
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Canceled);
}

// Plain functions, so neither SDL nor a world is needed.
TEST(StickMapping, DeadZoneAndLookResponse) {
    struct Case {
        int16_t raw;
        float expected;
    };
    // The dead zone ends at 0.2 * 32767 = 6553.4, so 6000 and -6553 give zero. The rest is
    // stretched to the full range: 0.6 becomes (0.6 - 0.2) / (1 - 0.2) = 0.5.
    const Case cases[] = {{0, 0}, {6000, 0}, {-6553, 0}, {32767, 1}, {-32768, -1}, {static_cast<int16_t>(0.6f * 32767), 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(stickValue(c.raw, 0.2f), c.expected, 1e-3) << c.raw;

    StickMapping m;
    // The third argument is the elapsed time in seconds: full deflection for half a second gives
    // half the rate, and the sign survives the squaring. Below, half deflection gives 0.5 * 0.5 =
    // 0.25 of the rate.
    Vec2 full = stickLookDelta(1, -1, 0.5f, m);
    EXPECT_FLOAT_EQ(full.x, m.lookPixelsPerSecond * 0.5f);
    EXPECT_FLOAT_EQ(full.y, -m.lookPixelsPerSecond * 0.5f);
    EXPECT_FLOAT_EQ(stickLookDelta(0.5f, 0, 1, m).x, m.lookPixelsPerSecond * 0.25f);  // squared response
}

TEST_F(InputBackendTest, AVirtualControllerDrivesAxesLookAndActions) {
    int index = test::attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);  // to set its state
    ASSERT_NE(joy, nullptr);
    // Plugging in announces the controller; the back end opens it.
    drain([this](const SDL_Event& e) { backend->handleEvent(e); });
    ASSERT_EQ(backend->controllerCount(), 1);

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed forward
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // Polling turns the state set above into controller events, so it has to come before the
    // frame.
    drain([this](const SDL_Event& e) { backend->handleEvent(e); });
    // The look stick gives a speed, so the back end needs the frame's length before the frame
    // runs.
    backend->setFrameTime(0.1f);
    world.frame();
    EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1.0f);
    // The rate times 0.1 s gives pixels, and the second 0.1 is the mouse axis's scale per pixel.
    EXPECT_NEAR(in().getAxis("Mouse X"), StickMapping{}.lookPixelsPerSecond * 0.1f * 0.1f, 1e-3);
    EXPECT_TRUE(in().getPadButtonDown(PadButton::A));  // the game binds A to "use"
    EXPECT_FALSE(in().getKey(Key::E));               // and never as a key, which may be rebound
    EXPECT_EQ(in().lastDevice(), InputDevice::Gamepad);

    // Unplugged: the controller goes and nothing it held stays.
    SDL_JoystickClose(joy);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    drain([this](const SDL_Event& e) { backend->handleEvent(e); });
    // The release shows in the input after a frame, just as a press does.
    world.frame();
    EXPECT_EQ(backend->controllerCount(), 0);
    EXPECT_EQ(in().getAxis("Horizontal"), 0);
    EXPECT_FALSE(in().getPadButton(PadButton::A));
}

}  // namespace
