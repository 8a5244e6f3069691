// Delays from the game's rules, exact to the frame at 60 fps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/routines/routine.h"
#include "platform/tween/tween.h"

using namespace ah;

namespace {
// Writes down the frame number at its start and after each wait, so frames ends up one entry
// longer than waits.
struct Chain : Component {
    std::vector<uint64_t> frames;
    std::vector<float> waits;
    Routine run() {
        frames.push_back(world().time().frameCount);
        for (float w : waits) {
            co_await seconds(w);
            frames.push_back(world().time().frameCount);
        }
    }
    // The reference is held across the suspension, so the caller's vector must live until the
    // routine has finished.
    Routine sub(std::vector<uint64_t>& out) {
        co_await seconds(0.5f);
        out.push_back(world().time().frameCount);
    }
    // The first entry after the inner wait shows whether control returns in the same frame; the
    // one after nextFrame() shows that a single frame passes.
    Routine outer(std::vector<uint64_t>& out) {
        co_await sub(out);
        out.push_back(world().time().frameCount);
        co_await nextFrame();
        out.push_back(world().time().frameCount);
    }
};
}  // namespace

TEST(Timing, ChainedWaitsLandOnExactFrames) {
    World w;
    w.runFrames(5);  // start mid-run, as gameplay does
    auto& c = w.createEntity("Teacher").addComponent<Chain>();
    c.waits = {0.4f, 1.0f, 0.8f, 1.3f, 1.5f, 2.0f};
    startRoutine(c, c.run());
    // The waits add up to 7.0 s, so 8 s leaves a second in which a late step would still be
    // recorded, at a wrong frame.
    w.runSeconds(8.0);
    // Steps at 0.4, 1.4, 2.2, 3.5, 5.0 and 7.0 s after the start.
    std::vector<uint64_t> expected{5, 5 + 24, 5 + 84, 5 + 132, 5 + 210, 5 + 300, 5 + 420};
    EXPECT_EQ(c.frames, expected);
}

TEST(Timing, WaitsAtOtherFrameRates) {
    // Waits end on the first frame at or past their time: 0.25 s in steps of 0.1 s is 2.5 frames,
    // so 3, and 0.01 s at 60 fps is 0.6 of a frame, so 1.
    struct Case {
        double dt;
        float wait;
        uint64_t frames;
    } cases[] = {
        {1.0 / 30.0, 0.4f, 12},
        {1.0 / 60.0, 0.0f, 1},  // a zero wait still ends in the next frame
        {1.0 / 60.0, 0.01f, 1},
        {1.0 / 60.0, 5.5f, 330},
        {0.1, 0.25f, 3},
    };
    for (const auto& k : cases) {
        World w;
        w.setFixedFrameTime(k.dt);
        auto& c = w.createEntity("C").addComponent<Chain>();
        c.waits = {k.wait};
        startRoutine(c, c.run());
        // Five spare frames let a wait that ends slightly late show up as a wrong count instead of
        // a missing entry.
        w.runFrames(static_cast<int>(k.frames) + 5);
        // Has to stop the test on failure, because the next line reads frames[1].
        ASSERT_EQ(c.frames.size(), 2u);
        EXPECT_EQ(c.frames[1] - c.frames[0], k.frames) << "dt " << k.dt << " wait " << k.wait;
    }
}

TEST(Timing, SubRoutinesRunToTheirEndThenTheCallerContinues) {
    World w;
    auto& c = w.createEntity("C").addComponent<Chain>();
    std::vector<uint64_t> out;
    startRoutine(c, c.outer(out));
    w.runFrames(40);
    // The 0.5 s wait ends at frame 30, the caller continues within that same frame, and
    // nextFrame() moves it on to 31.
    EXPECT_EQ(out, (std::vector<uint64_t>{30, 30, 31}));
}

TEST(Timing, FixedStepWaitsResumeAfterTheNextPhysicsStep) {
    struct Fixed : Component {
        std::vector<uint64_t> steps;
        Routine run() {
            for (int i = 0; i < 3; ++i) {
                co_await nextFixedStep();
                steps.push_back(world().time().fixedStepCount);
            }
        }
    };
    World w;
    auto& f = w.createEntity("F").addComponent<Fixed>();
    startRoutine(f, f.run());
    w.runFrames(6);  // 0.1 s: five fixed steps
    // Three waits take three consecutive steps, and the count read on resuming already includes
    // the step just made. The remaining two steps add nothing because the loop has ended.
    EXPECT_EQ(f.steps, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(Timing, SequenceIntervalsCallbacksAndMovesLandOnExactFrames) {
    World w;
    w.runFrames(3);
    Entity& owner = w.createEntity("Owner");
    auto& c = owner.addComponent<Chain>();
    Entity& bulb = w.createEntity("Bulb");
    // The world has already run, so the expected frames below are offsets from this one.
    const uint64_t start = w.time().frameCount;
    uint64_t calledAt = 0, afterMoveAt = 0;
    float xWhenCalled = -1;

    // The two sequences share an owner but run side by side: this one calls back after 30 frames,
    // whatever the 72-frame move below is doing.
    tweens(w).sequence(c).appendInterval(0.5f).appendCallback([&] { calledAt = w.time().frameCount; });
    tweens(w)
        .sequence(c)
        .append(Tween::localMove(&bulb, {-0.00135f, -0.00594f, -0.01447f}, 1.2f))
        .appendCallback([&] {
            afterMoveAt = w.time().frameCount;
            xWhenCalled = bulb.transform().localPosition().x;
        });
    // The move takes 1.2 s, or 72 frames, so 71 stops one short of the end. The ten frames after
    // that carry the run past both callbacks.
    w.runFrames(71);
    EXPECT_NE(bulb.transform().localPosition().x, -0.00135f) << "not there one frame early";
    w.runFrames(10);
    EXPECT_EQ(calledAt, start + 30);
    EXPECT_EQ(afterMoveAt, start + 72);
    EXPECT_FLOAT_EQ(xWhenCalled, -0.00135f) << "the move is finished before the callback at its end";
}

TEST(Timing, JoinRunsAlongsideAndCallbacksFollowTheLongerItem) {
    World w;
    Entity& owner = w.createEntity("Owner");
    auto& c = owner.addComponent<Chain>();
    Entity& a = w.createEntity("A");
    Entity& b = w.createEntity("B");
    uint64_t doneAt = 0;
    const uint64_t start = w.time().frameCount;
    // Move over 0.6 s while scaling over 0.3 s, then a callback.
    tweens(w)
        .sequence(c)
        .append(Tween::move(&a, {5, 0, 0}, 0.6f))
        .join(Tween::scale(&b, {31, 31, 31}, 0.3f))
        .appendCallback([&] { doneAt = w.time().frameCount; });
    // 18 frames are 0.3 s: the joined scaling is complete while the move is halfway through its
    // time.
    w.runFrames(18);
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 31.0f);
    EXPECT_LT(a.transform().position().x, 5.0f);
    w.runFrames(30);
    // The callback waits for the 0.6 s move, 36 frames, and not for the shorter scaling that was
    // joined last.
    EXPECT_EQ(doneAt, start + 36);
}

TEST(Timing, EmptyTargetIsSkippedButItsTimeElapses) {
    World w;
    Entity& owner = w.createEntity("Owner");
    auto& c = owner.addComponent<Chain>();
    Entity& gone = w.createEntity("Gone");
    uint64_t at = 0;
    const uint64_t start = w.time().frameCount;
    tweens(w).sequence(c).append(Tween::move(&gone, {1, 1, 1}, 1.0f)).appendCallback([&] {
        at = w.time().frameCount;
    });
    // The target goes after the tween was built and before a frame has run, so the move has
    // nothing to act on for its whole second. The callback is still due at frame 60.
    w.destroy(gone);
    w.runFrames(90);
    EXPECT_EQ(at, start + 60);
}

TEST(Timing, KillAllAndResetStopEverything) {
    World w;
    Entity& owner = w.createEntity("Owner");
    auto& c = owner.addComponent<Chain>();
    int calls = 0;
    tweens(w).sequence(c).appendInterval(0.2f).appendCallback([&] { ++calls; });
    tweens(w).sequence(c).appendInterval(0.3f).appendCallback([&] { ++calls; });
    // Two frames in, both callbacks are still pending; they would be due at frames 12 and 18.
    w.runFrames(2);
    tweens(w).killAll();
    tweens(w).reset();
    // This second call finds the sequences already cleared and must cope with having nothing to
    // stop.
    tweens(w).killAll();
    w.runFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens(w).activeCount(), 0u);
}

TEST(Timing, FadeTweenDrivesAnAlphaTarget) {
    struct Overlay : Component, AlphaTarget {
        float a = 0;
        float alpha() const override { return a; }
        void setAlpha(float v) override { a = v; }
    };
    World w;
    auto& o = w.createEntity("Dark").addComponent<Overlay>();
    // The default ease is shared by the whole process, so it is set before the tween is built and
    // put back to OutQuad at the end. Linear makes the halfway value 0.5, where OutQuad would give
    // 0.75.
    Tween::defaultEase = Ease::Linear;
    tweens(w).play(o, Tween::fadeAlpha(&o, 1.0f, 2.0f));
    w.runFrames(60);
    EXPECT_NEAR(o.a, 0.5f, 1e-5f);
    w.runFrames(60);
    EXPECT_FLOAT_EQ(o.a, 1.0f);
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached;
    // an ASSERT there could leave Linear set for later tests.
    Tween::defaultEase = Ease::OutQuad;
}
