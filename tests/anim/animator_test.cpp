// Animator behaviour on a real World: parameters across disable/enable,
// transitions, blending, playback speed and clip events.
#include "anim_fixture.h"

using namespace ah;
using namespace ah::test;

namespace {

// A at rest height 0, B at height 1; "Go" jumps to B from anywhere, "Back" returns.
const char* kSwitch = R"({
  "parameters": {"Go": "trigger", "Back": "trigger"},
  "clips": {
    "a": {"length": 1, "loop": true, "tracks": [{"path": "", "position": [[0, [0, 0, 0]]]}]},
    "b": {"length": 1, "loop": true, "tracks": [{"path": "", "position": [[0, [0, 1, 0]]]}]}
  },
  "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}],
  "transitions": [
    {"from": "any", "to": "B", "conditions": ["Go"]},
    {"from": "B", "to": "A", "conditions": ["Back"]}
  ]
})";

}  // namespace

// Drives the shipped door controller on a bare entity with one child, "Leaf", whose yaw is what
// gets measured. Opening, resting and closing are checked in one run, each step starting from the
// pose the last one left.
TEST_F(AnimTest, DoorSwingsOpenOnOpenedOverItsClipAndSettles) {
    Entity* door = nullptr;
    Animator& a = rig({"Leaf"}, [](Entity&, Animator& an) { an.controllerFile = "assets/animations/door.json"; }, &door);
    Entity& leaf = *door->child("Leaf");
    world.runFrames(10);
    EXPECT_EQ(a.currentStateName(), "Closed");
    EXPECT_NEAR(yaw(leaf), 0, 1e-3);

    a.SetBool("Opened", true);
    EXPECT_TRUE(a.GetBool("Opened"));
    float previous = 0;
    // yaw() turns 270 into -90, so opening runs downwards from 0 and a reading may exceed the one
    // before only by the 1e-3 rounding margin. The 61 passes are the first frame that sees the new
    // parameter and one further second.
    for (int k = 0; k <= 60; ++k) {
        world.frame();
        float y = yaw(leaf);
        EXPECT_LE(y, previous + 1e-3f) << "the leaf swings one way, frame " << k;
        previous = y;
        // Halfway through, the leaf must be well between its two ends; a pose that jumped straight
        // to -90 would pass the one-way check but not this one.
        if (k == 30) {
            EXPECT_TRUE(y < -30 && y > -80) << y;
        }
    }
    EXPECT_EQ(a.currentStateName(), "Open");
    EXPECT_NEAR(yaw(leaf), -90, 0.05);

    // Open and settled: no more writes, so physics and carving see it still.
    uint64_t version = leaf.transform().version();
    // The angle alone could not tell a repeated write of the same pose from no write at all, so
    // the version counter is compared too.
    world.runFrames(30);
    EXPECT_EQ(leaf.transform().version(), version);
    EXPECT_NEAR(yaw(leaf), -90, 0.05);
    // Turned by something else while it rests: the held pose is written back.
    leaf.transform().setLocalRotation(Quat::euler(0, -45, 0));
    world.frame();
    EXPECT_NEAR(yaw(leaf), -90, 0.05);

    a.SetBool("Opened", false);
    // After 1.25 s the state is "Close", not the "Closed" the door began in, although the leaf
    // stands at 0 in both; code that tests for a shut door by state name has to know the two
    // apart.
    world.runFrames(75);
    EXPECT_EQ(a.currentStateName(), "Close");
    EXPECT_NEAR(yaw(leaf), 0, 0.05);
}

// Switching the animator off by the component or by its entity keeps the
// parameters and restarts at the entry state.
TEST_F(AnimTest, DisabledAnimatorKeepsTriggersAndRestartsAtEntry) {
    // Both ways of switching off must behave alike, so the same steps run twice, in the fixture's
    // one world.
    for (bool byEntity : {false, true}) {
        SCOPED_TRACE(byEntity ? "entity deactivated" : "component disabled");
        Entity* root = nullptr;
        Animator& a = inlineRig(kSwitch, &root);
        auto setOn = [&](bool on) { byEntity ? root->setActive(on) : a.setEnabled(on); };
        world.frame();
        EXPECT_EQ(a.currentStateName(), "A");

        setOn(false);
        // Set while the animator is off: the parameter is stored, but no transition is evaluated,
        // so state and height stay as A left them.
        a.SetTrigger("Go");
        world.runFrames(5);
        EXPECT_TRUE(a.GetTrigger("Go")) << "the trigger waits";
        EXPECT_EQ(a.currentStateName(), "A");
        EXPECT_EQ(root->transform().localPosition().y, 0);

        setOn(true);
        // One frame is enough. The animator begins at A, finds Go pending and cuts to B; the
        // transition gives no duration, so there is no blend and the height is exactly 1.
        world.frame();
        EXPECT_EQ(a.currentStateName(), "B");
        EXPECT_FALSE(a.GetTrigger("Go")) << "taking the transition consumes the trigger";
        EXPECT_EQ(root->transform().localPosition().y, 1);

        // Ten frames give B a time above zero, and Go is used up by now. The restart below can
        // therefore be seen in the time of 0, and no pending trigger sends A on to B.
        world.runFrames(10);
        setOn(false);
        world.frame();
        setOn(true);
        world.frame();
        EXPECT_EQ(a.currentStateName(), "A") << "back at the entry state";
        EXPECT_EQ(a.stateTime(), 0);
        EXPECT_EQ(root->transform().localPosition().y, 0);
        // A frame runs after the destroy so that the second pass starts without this rig in the
        // world.
        world.destroy(*root);
        world.frame();
    }
}

// Clears the trigger once while the animator is off and once while it is on, both times before a
// frame can read it. Staying in A shows that the any -> B jump was not taken.
TEST_F(AnimTest, ResetTriggerClearsAPendingTrigger) {
    Animator& a = inlineRig(kSwitch);
    a.setEnabled(false);
    a.SetTrigger("Go");
    a.ResetTrigger("Go");
    a.setEnabled(true);
    world.runFrames(3);
    EXPECT_EQ(a.currentStateName(), "A");

    a.SetTrigger("Go");
    a.ResetTrigger("Go");
    world.frame();
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_FALSE(a.GetTrigger("Go"));

    // Unknown names and wrong types change nothing (and only log).
    a.SetBool("Go", true);
    a.SetTrigger("Nope");
    world.frame();
    EXPECT_EQ(a.currentStateName(), "A");
}

// "any" transitions are checked first and never restart the state that is
// playing; the trigger stays pending then.
TEST_F(AnimTest, AnyStateTransitionsWinAndSkipTheirOwnState) {
    // Go satisfies both A -> C and any -> B, and A -> C is listed first, so landing in B shows
    // that "any" goes before the order in the file. The three states share one clip; only their
    // names and times tell them apart.
    Animator& a = inlineRig(R"({
      "parameters": {"Go": "trigger", "Other": "trigger"},
      "clips": {"a": {"length": 1, "loop": true, "tracks": [{"path": "", "position": [[0, [0, 0, 0]]]}]}},
      "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "a"}, {"name": "C", "clip": "a"}],
      "transitions": [
        {"from": "A", "to": "C", "conditions": ["Go"]},
        {"from": "any", "to": "B", "conditions": ["Go"]},
        {"from": "any", "to": "C", "conditions": ["Other"]}
      ]
    })");
    world.frame();
    a.SetTrigger("Go");
    world.frame();
    EXPECT_EQ(a.currentStateName(), "B");

    world.runFrames(9);
    double before = a.stateTime();
    a.SetTrigger("Go");
    world.frame();
    EXPECT_EQ(a.currentStateName(), "B");
    EXPECT_GT(a.stateTime(), before) << "not restarted";
    EXPECT_TRUE(a.GetTrigger("Go"));

    // Go is still set, since only a transition that is taken consumes its trigger. Clearing it
    // leaves Other as the one reason to move.
    a.ResetTrigger("Go");
    a.SetTrigger("Other");
    world.frame();
    EXPECT_EQ(a.currentStateName(), "C") << "from B, which has no transitions of its own";
}

// The transition has no condition, only an exit time at the end of a one-second clip. Both clips
// hold a constant height, 0 and 10, so the height of the entity reads as ten times the blend
// weight.
TEST_F(AnimTest, ExitTimeThenLinearBlend) {
    Entity* root = nullptr;
    Animator& a = inlineRig(R"({
      "clips": {
        "low": {"length": 1, "tracks": [{"path": "", "position": [[0, [0, 0, 0]]]}]},
        "high": {"length": 1, "tracks": [{"path": "", "position": [[0, [0, 10, 0]]]}]}
      },
      "states": [{"name": "Low", "clip": "low"}, {"name": "High", "clip": "high"}],
      "transitions": [{"from": "Low", "to": "High", "exitTime": 1.0, "duration": 0.5}]
    })", &root);
    world.runFrames(60);  // the state plays from frame 1: time 59/60
    EXPECT_FALSE(a.isInTransition());
    world.frame();        // time 1.0
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(a.nextStateName(), "High");
    // 15 frames are 0.25 s of the 0.5 s blend: weight one half, height 5. The next 15 finish it,
    // and High becomes the current state.
    world.runFrames(15);
    EXPECT_NEAR(root->transform().localPosition().y, 5, 1e-3);
    world.runFrames(15);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_EQ(a.currentStateName(), "High");
    EXPECT_NEAR(root->transform().localPosition().y, 10, 1e-4);
}

TEST_F(AnimTest, SpeedScalesClipTime) {
    struct Case {
        float speed;
        int frames;
        float height;
    };
    // At 60 frames a second the clip time is (frames - 1) / 60 * speed and the height ten times
    // that. Speed 2 gives 15 / 60 * 2 = 0.5 and height 5 at frame 16, and 1.0 and height 10 at
    // frame 31; at frame 61 the time would be 2.0, but the clip does not loop and holds its last
    // key. Speed 0 stays on the first key.
    for (Case c : {Case{1, 31, 5}, Case{2, 16, 5}, Case{2, 31, 10}, Case{2, 61, 10}, Case{0, 31, 0}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", frames " + std::to_string(c.frames));
        Entity* root = nullptr;
        rig({}, [&](Entity&, Animator& a) {
            a.speed = c.speed;
            a.controller = Json::parse(R"({
              "clips": {"rise": {"length": 1, "tracks": [{"path": "", "position": [[0, [0, 0, 0]], [1, [0, 10, 0]]]}]}},
              "states": [{"name": "Rise", "clip": "rise"}]
            })");
        }, &root);
        world.runFrames(c.frames);
        EXPECT_NEAR(root->transform().localPosition().y, c.height, 1e-3);
        world.destroy(*root);
        world.frame();
    }
}

// Frame 1 plays time 0; frame n plays (n - 1) / 60 * speed.
TEST_F(AnimTest, EventsFireInTheFrameTheirTimeIsReached) {
    struct Case {
        const char* name;
        float time, length;
        bool loop;
        float speed;
        std::vector<uint64_t> frames;
    };
    // The looping clip of 0.5 s reaches 0.25 at 0.25, 0.75 and 1.25 s, which are frames 16, 46 and
    // 76; the next pass, frame 106, lies beyond the 100 frames run. At speed 2 the event at 0.5 s
    // comes after 15 frames of play, in frame 16.
    const std::vector<Case> cases = {
        {"half a second", 0.5f, 1, false, 1, {31}},
        {"at the start", 0, 1, false, 1, {1}},
        {"at the end", 1, 1, false, 1, {61}},
        {"each pass of a loop", 0.25f, 0.5f, true, 1, {16, 46, 76}},
        {"loop start, again on wrap", 0, 1, true, 1, {1, 61}},
        {"speed 2", 0.5f, 1, false, 2, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, so that the frame count starts afresh and the expected
        // numbers hold.
        World w;
        w.beginBatch();
        Entity& e = w.createEntity("Clock");
        auto& probe = e.addComponent<EventProbe>();
        auto& a = e.addComponent<Animator>();
        a.speed = c.speed;
        Json event = {{"time", c.time}, {"function", "Hit"}, {"args", Json::array({7})}};
        Json clip = {{"length", c.length}, {"loop", c.loop}, {"events", Json::array({event})}};
        Json state = {{"name", "S"}, {"clip", "c"}};
        a.controller = {{"clips", {{"c", clip}}}, {"states", Json::array({state})}};
        w.endBatch();
        w.runFrames(100);
        std::vector<uint64_t> frames;
        for (auto& [frame, value] : probe.hits) {
            frames.push_back(frame);
            EXPECT_EQ(value, 7);
        }
        // Comparing the whole list catches an event that fires twice or late as well as one that
        // is missing.
        EXPECT_EQ(frames, c.frames);
    }
}

// An event that switches its own animator off ends that animator's frame at once.
TEST_F(AnimTest, EventThatDisablesItsAnimatorStopsTheFrame) {
    struct Stopper : Component {
        int calls = 0;
        void Stop() {
            ++calls;
            entity().getComponent<Animator>()->setEnabled(false);
        }
        void describe(FieldVisitor& v) override { v.method("Stop", *this, &Stopper::Stop); }
    };
    world.beginBatch();
    Entity& e = world.createEntity("Stopping");
    auto& stopper = e.addComponent<Stopper>();
    auto& probe = e.addComponent<EventProbe>();
    auto& a = e.addComponent<Animator>();
    // Both events share the time 0.1 and Stop is listed first, so Hit would follow in the same
    // frame if the animator went on after being switched off.
    a.controller = Json::parse(R"({
      "clips": {"c": {"length": 1, "events": [{"time": 0.1, "function": "Stop"}, {"time": 0.1, "function": "Hit", "args": [1]}],
                      "tracks": [{"path": "", "position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]}},
      "states": [{"name": "S", "clip": "c"}]
    })");
    world.endBatch();
    world.runFrames(20);
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_TRUE(probe.hits.empty());
    // The animation system no longer counts the animator as playing, and the 20 frames run past
    // the event have not called Stop again.
    EXPECT_EQ(animation(world).playingCount(), 0u);
}
