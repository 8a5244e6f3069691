// Input: scripted devices reach the queries with the right edges and phases
// over frames; the tracker gives window back ends the same phases.
#include <gtest/gtest.h>

#include "platform/input/input.h"

using namespace ah;

namespace {

// Feeds scripted device state to an InputSystem and checks what its queries answer on the
// following frames. The usual cycle is to set keys, axes, mouse or touches on the script, run
// world.frame(), then read; a further frame with no new script call shows what holds and what
// lasts a single frame. The tracker test needs no world, and there each collect call takes the
// place of a frame.
struct InputTest : ::testing::Test {
    // Must stay the first member: members are initialised in declaration order, and the two
    // references below are obtained from this world.
    World world;
    InputSystem& in = input(world);
    ScriptedInput& s = *in.scripted();
};

}  // namespace

TEST_F(InputTest, KeysGiveDownAndUpEdgesForOneFrameAndHoldBetween) {
    s.setKey(Key::LeftShift, true);
    world.frame();
    EXPECT_TRUE(in.getKey(Key::LeftShift));
    EXPECT_TRUE(in.getKeyDown(Key::LeftShift));
    world.frame();
    EXPECT_TRUE(in.getKey(Key::LeftShift)) << "held until changed";
    EXPECT_FALSE(in.getKeyDown(Key::LeftShift));
    s.setKey(Key::LeftShift, false);
    world.frame();
    EXPECT_FALSE(in.getKey(Key::LeftShift));
    EXPECT_TRUE(in.getKeyUp(Key::LeftShift));
    world.frame();
    EXPECT_FALSE(in.getKeyUp(Key::LeftShift));
}

TEST_F(InputTest, KeyboardAndAnalogAxes) {
    struct Case {
        std::vector<Key> held;
        float h, v;
    } cases[] = {
        {{}, 0, 0},
        {{Key::D}, 1, 0},
        {{Key::A, Key::W}, -1, 1},
        {{Key::Left, Key::Down}, -1, -1},
        {{Key::A, Key::D}, 0, 0},               // opposite keys cancel
        {{Key::D, Key::Right, Key::W, Key::Up}, 1, 1},  // two keys for one side stay at 1
    };
    for (const Case& c : cases) {
        // Scripted keys stay down across frames, so each case first releases them all. Otherwise W
        // from the third case would cancel Down in the fourth and the vertical axis would read 0
        // instead of -1.
        for (int k = 1; k < kKeyCount; ++k) s.setKey(static_cast<Key>(k), false);
        for (Key k : c.held) s.setKey(k, true);
        world.frame();
        EXPECT_EQ(in.getAxis("Horizontal"), c.h);
        EXPECT_EQ(in.getAxis("Vertical"), c.v);
        EXPECT_EQ(in.getAxisRaw("Horizontal"), c.h);
    }
    // A scripted (stick) value combines with the keys: the larger magnitude wins.
    for (int k = 1; k < kKeyCount; ++k) s.setKey(static_cast<Key>(k), false);
    s.setAxis("Vertical", 0.45f);
    s.setAxis("Horizontal", 3.0f);
    world.frame();
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.45f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f) << "clamped to [-1, 1]";
    // S gives -1, which beats the scripted 0.45 by magnitude. Adding the two would give -0.55.
    s.setKey(Key::S, true);
    world.frame();
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -1.0f);
    // The scripted value outlives the key press, so it has to be cleared as well; releasing S
    // alone would bring 0.45 back.
    s.clearAxis("Vertical");
    s.setKey(Key::S, false);
    world.frame();
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(in.getAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputTest, MouseAxesAreTheFramesPixelDeltaTimesATenth) {
    // Sets a known starting position and lets a frame consume that first jump, so the next delta
    // is measured from (100, 100).
    s.moveMouseTo({100, 100});
    world.frame();
    s.moveMouseTo({112, 95});
    // The move gives (12, -5) and this adds (3, 0); the sum (15, -5) times 0.1 is 1.5 and -0.5.
    // The reported position stays at the moved-to point.
    s.addMouseDelta({3, 0});  // a locked cursor reports motion without moving
    world.frame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -0.5f);
    EXPECT_EQ(in.mousePosition(), (Vec2{112, 95}));
    world.frame();
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f) << "a delta counts for one frame";
    EXPECT_EQ(in.getAxisRaw("Mouse Y"), 0.0f);

    s.setMouseButton(MouseButton::Left, true);
    world.frame();
    EXPECT_TRUE(in.getMouseButtonDown(MouseButton::Left));
    world.frame();
    EXPECT_TRUE(in.getMouseButton(MouseButton::Left));
    EXPECT_FALSE(in.getMouseButtonDown(MouseButton::Left));
}

TEST_F(InputTest, SmoothingRampsTheKeyboardAxisWhenEnabled) {
    in.setAxisSmoothing({true, 3.0f, 3.0f, true});
    s.setKey(Key::D, true);
    world.frame();  // 1/60 s at 3 units/s
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.05f, 1e-5f);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 1.0f);
    // With the first frame that makes 31 steps of 0.05, or 1.55 in sum, so the value must stop at
    // 1.
    world.runFrames(30);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
    s.setKey(Key::D, false);
    s.setKey(Key::A, true);
    // Both keys changed before this frame. Without the snap the axis would only come down from 1
    // to 0.95.
    world.frame();
    EXPECT_NEAR(in.getAxis("Horizontal"), -0.05f, 1e-5f) << "snap jumps through zero";
}

TEST_F(InputTest, ScriptedTouchPhasesOverFrames) {
    s.setScreenSize(1280, 720);
    s.setTouch(0, TouchPhase::Began, {900, 400});
    world.frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.screenWidth(), 1280);
    world.frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary) << "a begun finger stays down, unmoving";
    EXPECT_EQ(in.touch(0).deltaPosition, (Vec2{}));

    s.setTouch(0, TouchPhase::Moved, {912, 397}, {12, -3});
    s.setTouch(3, TouchPhase::Began, {100, 50});
    world.frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, (Vec2{12, -3}));
    // findTouch looks up by finger id, while touch takes an index into the current list; finger 3
    // is the second entry here.
    EXPECT_EQ(in.findTouch(3)->phase, TouchPhase::Began);
    world.frame();
    EXPECT_EQ(in.findTouch(0)->phase, TouchPhase::Moved) << "a drag holds until changed";
    EXPECT_EQ(in.findTouch(3)->phase, TouchPhase::Stationary);

    s.setTouch(0, TouchPhase::Ended, {912, 397});
    s.setTouch(3, TouchPhase::Canceled, {100, 50});
    world.frame();
    EXPECT_EQ(in.findTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.findTouch(3)->phase, TouchPhase::Canceled);
    world.frame();
    EXPECT_EQ(in.touchCount(), 0) << "ended touches are reported once";
    EXPECT_EQ(in.findTouch(0), nullptr);
}

TEST(TouchTracker, RawContactsBecomePhasedTouches) {
    TouchTracker tr;
    std::vector<Touch> out;
    // Reads the list filled by the latest collect, because out is captured by reference, and
    // answers "none" for a finger that is not in it.
    auto phaseOf = [&](int id) {
        for (auto& t : out)
            if (t.fingerId == id) return std::string(touchPhaseName(t.phase));
        return std::string("none");
    };
    tr.down(5, {10, 10});
    tr.collect(out);
    EXPECT_EQ(phaseOf(5), "Began");
    tr.collect(out);
    EXPECT_EQ(phaseOf(5), "Stationary");
    tr.move(5, {14, 7});
    tr.collect(out);
    EXPECT_EQ(phaseOf(5), "Moved");
    EXPECT_EQ(out[0].deltaPosition, (Vec2{4, -3}));
    tr.up(5, {14, 7});
    // Finger 6 goes down and up before any collect. Its Began comes out first and its Ended waits
    // for the next collect, so a quick tap is not lost. Finger 5 had already been reported, so it
    // ends at once.
    tr.down(6, {1, 1});
    tr.up(6, {1, 1});  // a tap between two polls
    tr.collect(out);
    EXPECT_EQ(phaseOf(5), "Ended");
    EXPECT_EQ(phaseOf(6), "Began");
    tr.collect(out);
    EXPECT_EQ(phaseOf(5), "none");
    EXPECT_EQ(phaseOf(6), "Ended");
    tr.down(7, {0, 0});
    tr.collect(out);
    tr.cancelAll();
    tr.collect(out);
    EXPECT_EQ(phaseOf(7), "Canceled");
    tr.collect(out);
    EXPECT_TRUE(out.empty());
}

TEST(InputNames, KeysAndPhasesRoundTrip) {
    for (int k = 1; k < kKeyCount; ++k) EXPECT_EQ(keyFromName(keyName(static_cast<Key>(k))), static_cast<Key>(k));
    EXPECT_EQ(keyFromName("Shift"), Key::LeftShift);
    EXPECT_EQ(keyFromName("7"), Key::Num7);
    // Names match by exact case, and a name without a match yields nullopt rather than a default
    // key.
    EXPECT_EQ(keyFromName("leftshift"), std::nullopt);
    EXPECT_EQ(keyFromName(""), std::nullopt);
    EXPECT_EQ(touchPhaseFromName("move"), TouchPhase::Moved);
    EXPECT_EQ(touchPhaseFromName("Stationary"), TouchPhase::Stationary);
    EXPECT_EQ(touchPhaseFromName("hover"), std::nullopt);
}

TEST(InputCursor, SettingsAreRememberedAndReachALaterBackEnd) {
    World w;
    InputSystem& in = input(w);
    in.setCursorLocked(true);
    in.setCursorVisible(false);
    EXPECT_TRUE(in.scripted()->cursorLocked());
    auto fresh = std::make_unique<ScriptedInput>();
    // Ownership moves into the system on the next line; this pointer is how the test still reaches
    // the back end afterwards.
    ScriptedInput* raw = fresh.get();
    in.setBackend(std::move(fresh));
    EXPECT_TRUE(raw->cursorLocked());
    EXPECT_FALSE(raw->cursorVisible());
    EXPECT_EQ(&input(w), &in) << "one system per world";
}
