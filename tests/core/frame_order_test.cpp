// The frame contract of world.h, proven by recording callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/routines/routine.h"
#include "platform/tween/tween.h"

using namespace ah;

namespace {

using Log = std::vector<std::string>;

// Writes a "tag:Callback" line for each callback it gets, and nothing while log is null. Several
// recorders can share one log, which makes their relative order visible.
struct Recorder : Component {
    Log* log = nullptr;
    std::string tag;
    // Whether a frame has a fixed step depends on accumulated time, so tests about other callbacks
    // switch these lines off to keep their expected logs simple.
    bool logFixed = true;
    void rec(const char* what) {
        if (log) log->push_back(tag + ":" + what);
    }
    void awake() override { rec("Awake"); }
    void onEnable() override { rec("OnEnable"); }
    void start() override { rec("Start"); }
    void fixedUpdate() override {
        if (logFixed) rec("FixedUpdate");
    }
    void update() override { rec("Update"); }
    void lateUpdate() override { rec("LateUpdate"); }
    void onDisable() override { rec("OnDisable"); }
    void onDestroy() override { rec("OnDestroy"); }
};

// An engine system that records each phase it is called for.
struct PhaseRecorder : EngineSystem {
    // Unlike Recorder this has no null check, so the log must be given at construction.
    Log* log;
    explicit PhaseRecorder(Log* l) : log(l) {}
    void physicsStep(float) override { log->push_back("physics"); }
    void physicsCallbacks() override { log->push_back("triggers"); }
    void fixedStepRoutines() override { log->push_back("fixedRoutines"); }
    void input(float) override { log->push_back("input"); }
    void uiEvents() override { log->push_back("ui"); }
    void routines() override { log->push_back("routines"); }
    void tweens() override { log->push_back("tweens"); }
    void navigation(float) override { log->push_back("nav"); }
    void animation(float) override { log->push_back("anim"); }
};

// Outside a batch, Awake and OnEnable run inside addComponent, before the log is attached, and so
// go unrecorded. Inside a batch they wait for endBatch and do appear. Expected logs below depend
// on which way the recorder was added.
Recorder& addRecorder(World& w, Log& log, const std::string& name, Entity* parent = nullptr) {
    Entity& e = w.createEntity(name, parent);
    auto& r = e.addComponent<Recorder>();
    r.log = &log;
    r.tag = name;
    return r;
}

}  // namespace

TEST(FrameOrder, BatchAwakensAllThenEnablesAllThenStartsBeforeFirstUpdate) {
    World w;
    Log log;
    w.beginBatch();
    addRecorder(w, log, "A");
    addRecorder(w, log, "B");
    w.endBatch();
    // The order is by phase and not by object: B has awakened before A is enabled, so an OnEnable
    // may rely on every object of the batch being awake.
    EXPECT_EQ(log, (Log{"A:Awake", "B:Awake", "A:OnEnable", "B:OnEnable"}));
    log.clear();
    w.frame();  // 1/60 s: no fixed step is due yet
    EXPECT_EQ(log, (Log{"A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
    log.clear();
    w.frame();  // 2/60 s: the first fixed step comes before Update
    EXPECT_EQ(log, (Log{"A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST(FrameOrder, PhasesRunInContractOrder) {
    World w;
    Log log;
    w.addSystem<PhaseRecorder>(&log);
    auto& r = addRecorder(w, log, "A");
    // The first two frames get Start and the first fixed step out of the way. At 0.02 s a step,
    // 2/60 s holds one step and 3/60 s holds two, so the third frame adds exactly one.
    log.clear();
    w.frame();
    w.frame();
    log.clear();
    w.frame();  // 3/60 s: one fixed step
    // The component and the system write to one log, so this fixes where the engine phases fall
    // between the component callbacks.
    EXPECT_EQ(log, (Log{"A:FixedUpdate", "physics", "triggers", "fixedRoutines", "input", "ui", "A:Update",
                        "routines", "tweens", "nav", "anim", "A:LateUpdate"}));
    (void)r;
}

TEST(FrameOrder, EntityActivatedDuringAFrameStartsInTheNext) {
    World w;
    Log log;
    auto& a = addRecorder(w, log, "A");
    Entity& late = w.createEntity("L");
    // Deactivated before the component is added, so that adding it does not awaken it.
    late.setActive(false);
    auto& lr = late.addComponent<Recorder>();
    lr.log = &log;
    lr.tag = "L";
    w.frame();
    EXPECT_TRUE(std::find(log.begin(), log.end(), "L:Awake") == log.end()) << "inactive entities do not awaken";

    // Activates its target from inside Update, and clears the pointer so that it happens once.
    struct Activator : Component {
        Entity* target = nullptr;
        void update() override {
            if (target) target->setActive(true);
            target = nullptr;
        }
    };
    a.entity().addComponent<Activator>().target = &late;
    w.frame();  // Activator starts this frame; its Update activates L
    log.clear();
    w.frame();
    // Awake+OnEnable ran during the previous frame; Start and Update only now.
    ASSERT_GE(log.size(), 2u);
    // Gives a line's index in the log, or the log's size when the line is absent; an index of 0
    // therefore also proves that the line is there.
    auto find = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
    EXPECT_LT(find("L:Start"), find("L:Update"));
    EXPECT_EQ(find("L:Start"), 0) << "pending Starts run first in the frame";
}

// Inside Update, a batch made by one component (a template copied in) and a
// started component switched back on by another: everyone after them still
// runs exactly once in scene order, the switched-on one included; the new
// objects start in the next frame.
TEST(FrameOrder, ABatchOrASwitchInsideUpdateNeitherRepeatsNorSkipsAnyone) {
    struct Quiet : Component {};  // the default callbacks: left out after their first call
    // Counts its own updates: the first makes two objects in a batch, the second switches the
    // given recorder back on. Both change the set of components while the world is going through
    // it.
    struct Spawner : Component {
        Log* log = nullptr;
        Recorder* wake = nullptr;
        int frame = 0;
        void update() override {
            ++frame;
            if (frame == 1) {
                world().beginBatch();
                for (const char* name : {"N1", "N2"}) addRecorder(world(), *log, name);
                world().endBatch();
            } else if (frame == 2 && wake) {
                wake->setEnabled(true);
            }
        }
    };
    World w;
    Log log;
    w.createEntity("Q").addComponent<Quiet>();
    auto& a = addRecorder(w, log, "A");
    // Added after A's recorder on the same object, so A:Update is logged before whatever the
    // spawner causes.
    auto& s = a.entity().addComponent<Spawner>();
    s.log = &log;
    addRecorder(w, log, "B");
    auto& c = addRecorder(w, log, "C");
    for (auto* r : {&a, &c}) r->logFixed = false;
    log.clear();
    w.frame();
    // N1 and N2 awaken and are enabled in the middle of Update, but they get no Start, Update or
    // LateUpdate in this frame.
    EXPECT_EQ(log, (Log{"A:Start", "B:Start", "C:Start", "A:Update", "N1:Awake", "N2:Awake", "N1:OnEnable",
                        "N2:OnEnable", "B:Update", "C:Update", "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
    // Its OnDisable is logged here and cleared below, before the frame under test.
    c.setEnabled(false);
    s.wake = &c;
    log.clear();
    w.frame();
    // C comes later in scene order than the spawner, so once enabled it still gets this frame's
    // Update, and no second Start. N1 and N2 were made last and follow C. The fixed lines lack A
    // and C because their logFixed is off.
    EXPECT_EQ(log, (Log{"N1:Start", "N2:Start", "B:FixedUpdate", "N1:FixedUpdate", "N2:FixedUpdate", "A:Update",
                        "C:OnEnable", "B:Update", "C:Update", "N1:Update", "N2:Update", "A:LateUpdate",
                        "B:LateUpdate", "C:LateUpdate", "N1:LateUpdate", "N2:LateUpdate"}));
}

TEST(FrameOrder, FixedStepCountFollowsAccumulatedTime) {
    struct Counter : Component {
        int fixed = 0;
        void fixedUpdate() override {
            ++fixed;
            // Inside a fixed step deltaTime is the step's length, whatever the frame's own length;
            // the cases below use frames from 1/60 s to 1 s.
            EXPECT_FLOAT_EQ(deltaTime(), 0.02f);
        }
    };
    // Ten frames of 0.05 s make 0.5 s, or 25 steps of 0.02 s. A frame of 1 s would ask for 50
    // steps, so there the limit per frame decides the count.
    struct Case {
        double dt;
        int frames;
        int expected;
    } cases[] = {
        {1.0 / 60.0, 60, 50},  // 1 s
        {1.0 / 60.0, 7, 5},    // floor(7/60 / 0.02)
        {0.05, 10, 25},
        {1.0, 3, 3 * World::kMaxFixedStepsPerFrame},  // bounded catch-up
    };
    for (const auto& c : cases) {
        // A fresh world for each case, so that time left over from one does not add a step to the
        // next.
        World w;
        w.setFixedFrameTime(c.dt);
        auto& counter = w.createEntity("C").addComponent<Counter>();
        w.runFrames(c.frames);
        EXPECT_EQ(counter.fixed, c.expected) << "dt " << c.dt << " frames " << c.frames;
    }
}

TEST(FrameOrder, DestroyStopsCallbacksAtOnceAndFreesAtFrameEnd) {
    World w;
    Log log;
    auto& a = addRecorder(w, log, "A");
    auto& b = addRecorder(w, log, "B");
    Handle<Entity> hb(&b.entity());
    Handle<Recorder> hbr(&b);
    // Destroys its victim from inside Update, once; with no victim it does nothing, which lets the
    // first frame pass as a normal one.
    struct Killer : Component {
        Entity* victim = nullptr;
        void update() override {
            if (victim) world().destroy(*victim);
            victim = nullptr;
        }
    };
    // Killer sits on A, which updates before B.
    auto& killer = a.entity().addComponent<Killer>();
    w.frame();
    killer.victim = &b.entity();
    log.clear();
    w.frame();
    // B is skipped in the very frame that destroys it, although its turn had not come yet, and it
    // still gets OnDisable and OnDestroy.
    EXPECT_TRUE(std::find(log.begin(), log.end(), "B:Update") == log.end());
    EXPECT_TRUE(std::find(log.begin(), log.end(), "B:OnDisable") != log.end());
    EXPECT_TRUE(std::find(log.begin(), log.end(), "B:OnDestroy") != log.end());
    EXPECT_TRUE(hb.empty());
    EXPECT_TRUE(hbr.empty());
    EXPECT_EQ(w.find("B"), nullptr);
    int touched = 0;
    // The callable runs only for an object that is still there; here the call must return false
    // and leave the counter alone.
    EXPECT_FALSE(hbr.with([&](Recorder&) { ++touched; }));
    EXPECT_EQ(touched, 0);
}

TEST(FrameOrder, HandleStaysUntilEndOfFrameThenEmpties) {
    World w;
    Entity& e = w.createEntity("E");
    Handle<Entity> h(&e);
    w.destroy(e);
    EXPECT_FALSE(h.empty()) << "destruction is deferred to the end of the frame";
    // Until the frame ends the object can still be reached through its handle, so code holding one
    // has to ask destroyed() and not just empty().
    EXPECT_TRUE(h->destroyed());
    w.frame();
    EXPECT_TRUE(h.empty());
}

TEST(FrameOrder, DisableAndReenableRunsOnDisableOnEnableButStartOnce) {
    World w;
    Log log;
    auto& a = addRecorder(w, log, "A");
    a.logFixed = false;
    w.frame();
    a.setEnabled(false);
    w.frame();
    a.setEnabled(true);
    w.frame();
    // Awake and OnEnable ran inside addRecorder, before the log was attached.
    Log expected{"A:Start", "A:Update", "A:LateUpdate", "A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"};
    // There is no second Start after enabling again, and the frame spent disabled adds nothing.
    EXPECT_EQ(log, expected);
}

TEST(FrameOrder, DisabledComponentAwakensButStartsOnlyWhenEnabled) {
    World w;
    Log log;
    Entity& e = w.createEntity("A");
    w.beginBatch();
    auto& r = e.addComponent<Recorder>();
    r.log = &log;
    r.tag = "A";
    r.logFixed = false;
    // Disabled before endBatch, so the batch awakens the component but does not enable it; outside
    // a batch OnEnable would already have run.
    r.setEnabled(false);
    w.endBatch();
    w.frame();
    EXPECT_EQ(log, (Log{"A:Awake"}));
    r.setEnabled(true);
    w.frame();
    // Start was still owed from the time it was disabled and comes in the first frame after
    // OnEnable.
    EXPECT_EQ(log, (Log{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST(FrameOrder, DeactivatingParentDisablesChildrenAndReactivationRestores) {
    World w;
    Log log;
    auto& p = addRecorder(w, log, "P");
    auto& c = addRecorder(w, log, "C", &p.entity());
    p.logFixed = c.logFixed = false;
    w.frame();
    log.clear();
    p.entity().setActive(false);
    // The child's own flag stays true while its parent is off. That is what lets reactivation
    // bring back the children that were on, parent first.
    EXPECT_FALSE(c.entity().activeInHierarchy());
    EXPECT_TRUE(c.entity().activeSelf());
    EXPECT_EQ(log, (Log{"P:OnDisable", "C:OnDisable"}));
    log.clear();
    p.entity().setActive(true);
    EXPECT_EQ(log, (Log{"P:OnEnable", "C:OnEnable"}));
}

// --- routines and tweens against their owners --------------------------------

namespace {
// Counts how often its routine is resumed. The loop has no end of its own, so whatever stops the
// count came from outside. Later tests use it as a plain component too.
struct RoutineOwner : Component {
    int steps = 0;
    Routine loop() {
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
};
}  // namespace

TEST(FrameOrder, RoutinesEndWithTheirEntityNotWithTheComponent) {
    World w;
    auto& o = w.createEntity("O").addComponent<RoutineOwner>();
    auto id = startRoutine(o, o.loop());
    EXPECT_EQ(o.steps, 1) << "starting runs the body up to its first wait";
    w.runFrames(3);
    // One step from starting plus one for each of three frames; the two frames with the component
    // disabled then bring it to 6.
    EXPECT_EQ(o.steps, 4);
    o.setEnabled(false);
    w.runFrames(2);
    EXPECT_EQ(o.steps, 6) << "disabling the component does not end its routine";
    o.entity().setActive(false);
    w.runFrames(2);
    EXPECT_EQ(o.steps, 6);
    EXPECT_FALSE(routineScheduler(w).isRunning(id));
    o.entity().setActive(true);
    w.runFrames(2);
    EXPECT_EQ(o.steps, 6) << "reactivation does not restart ended routines";
}

TEST(FrameOrder, StartingARoutineOnAnInactiveEntityDoesNothing) {
    World w;
    auto& o = w.createEntity("O").addComponent<RoutineOwner>();
    o.entity().setActive(false);
    // The returned id is false and not even the part before the first wait runs, so steps stays 0.
    EXPECT_FALSE(startRoutine(o, o.loop()));
    EXPECT_EQ(o.steps, 0);
}

TEST(FrameOrder, DestroyedEntityEndsItsRoutinesSafely) {
    World w;
    auto& o = w.createEntity("O").addComponent<RoutineOwner>();
    startRoutine(o, o.loop());
    w.destroy(o.entity());
    w.runFrames(3);
    EXPECT_EQ(routineScheduler(w).activeCount(), 0u);
}

TEST(FrameOrder, TweensOutliveADisabledOrDeactivatedOwnerButDieWithIt) {
    World w;
    Entity& owner = w.createEntity("Owner");
    auto& c = owner.addComponent<RoutineOwner>();
    Entity& target = w.createEntity("Target");
    // The component owns the tween while another object is moved by it, so the test can tell the
    // owner's state from the target's.
    tweens(w).play(c, Tween::localMove(&target, {10, 0, 0}, 1.0f));
    c.setEnabled(false);
    owner.setActive(false);
    target.setActive(false);
    // Sixty frames at 1/60 s cover the tween's one second, with the component, its object and the
    // target all switched off.
    w.runFrames(60);
    EXPECT_FLOAT_EQ(target.transform().localPosition().x, 10.0f);

    tweens(w).play(c, Tween::localMove(&target, {0, 0, 0}, 1.0f));
    w.runFrames(10);
    // About a sixth of the way back; the exact value does not matter, only that it stays the same
    // later.
    float mid = target.transform().localPosition().x;
    // Only the component goes, not its object: the tween is tied to the component that was passed
    // to play.
    w.destroy(c);
    w.runFrames(60);
    EXPECT_FLOAT_EQ(target.transform().localPosition().x, mid) << "the owner's destruction killed it";
}

// --- scenes --------------------------------------------------------------------

namespace {
// Registers two scenes, 0 and 1, each a single recorder object named after its index. Preparing
// gives back a function that fills the world, or null with an error, so a failure is known before
// the current scene is touched.
void installScenes(World& w, Log& log) {
    w.setScenePreparer([&log](int index, std::string& error) -> std::function<void(World&)> {
        if (index > 1) {
            error = "no such scene";
            return nullptr;
        }
        return [&log, index](World& world) { addRecorder(world, log, "Scene" + std::to_string(index)); };
    });
}
}  // namespace

TEST(Scenes, LoadReplacesTheSceneAtFrameEndAndKeepsSurvivors) {
    World w;
    Log log;
    installScenes(w, log);
    ASSERT_TRUE(w.loadSceneNow(0));
    Entity& keeper = w.createEntity("Keeper");
    w.dontDestroyOnLoad(keeper);
    Handle<Entity> keep(&keeper);
    // Taken while Scene0 is alive; it must be empty after the load, while the keeper's handle
    // still points to its object.
    Handle<Entity> scene0(w.find("Scene0"));
    w.frame();

    w.loadScene(1);
    EXPECT_EQ(w.currentSceneIndex(), 0) << "the load happens at the end of the frame";
    w.frame();
    EXPECT_EQ(w.currentSceneIndex(), 1);
    EXPECT_TRUE(scene0.empty());
    EXPECT_FALSE(keep.empty());
    EXPECT_NE(w.find("Scene1"), nullptr);
    // The keeper was created after Scene0, but it comes before everything the new scene adds.
    EXPECT_EQ(w.roots().front(), keep.get()) << "survivors come first in scene order";
}

TEST(Scenes, AsyncLoadCompletesAtTheEndOfTheNextFrame) {
    World w;
    Log log;
    installScenes(w, log);
    ASSERT_TRUE(w.loadSceneNow(0));
    struct Loader : Component {
        std::shared_ptr<SceneLoadOperation> op;
        void update() override {
            // Asks once and keeps the operation, since Update runs again in the next frame and
            // would otherwise start a second load.
            if (!op) op = world().loadSceneAsync(1);
        }
    };
    Entity& keeper = w.createEntity("Loader");
    w.dontDestroyOnLoad(keeper);
    auto& loader = keeper.addComponent<Loader>();
    w.frame();  // requested in this frame's Update
    auto op = loader.op;
    ASSERT_TRUE(op);
    // Requested in this frame's Update, the load is not finished at this frame's end but at the
    // end of the next.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(w.currentSceneIndex(), 0);
    w.frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(w.currentSceneIndex(), 1);
}

TEST(Scenes, AFailedLoadKeepsTheCurrentScene) {
    World w;
    Log log;
    installScenes(w, log);
    ASSERT_TRUE(w.loadSceneNow(0));
    // Index 7 makes the preparer return null, so the load reports false and Scene0 stays in place.
    EXPECT_FALSE(w.loadSceneNow(7));
    EXPECT_EQ(w.currentSceneIndex(), 0);
    EXPECT_NE(w.find("Scene0"), nullptr);
}

TEST(Scenes, FindByNameAndPathAndComponentLookup) {
    World w;
    Entity& school = w.createEntity("School");
    Entity& floor = w.createEntity("Floor1", &school);
    Entity& door = w.createEntity("MainDoor", &floor);
    door.addComponent<RoutineOwner>();
    Entity& hidden = w.createEntity("MainDoor");
    hidden.setActive(false);
    EXPECT_EQ(w.findPath("School/Floor1/MainDoor"), &door);
    EXPECT_EQ(w.findPath("School/Nope"), nullptr);
    EXPECT_EQ(w.find("MainDoor"), &door) << "active entities win";
    EXPECT_EQ(door.path(), "School/Floor1/MainDoor");
    EXPECT_NE(door.getComponent<RoutineOwner>(), nullptr);
    // The search upwards starts at the object itself, so the door finds its own component. The
    // school, a root without one, finds nothing, although a child has one.
    EXPECT_NE(door.getComponentInParent<RoutineOwner>(), nullptr);
    EXPECT_EQ(school.getComponentInParent<RoutineOwner>(), nullptr);
    EXPECT_NE(school.getComponentInChildren<RoutineOwner>(), nullptr);

    // findComponent answers as a fresh walk would after every kind of change.
    auto* onDoor = door.getComponent<RoutineOwner>();
    EXPECT_EQ(w.findComponent<RoutineOwner>(), onDoor);
    auto& onHidden = hidden.addComponent<RoutineOwner>();
    // A component on an inactive object does not count, so adding one changes nothing yet.
    EXPECT_EQ(w.findComponent<RoutineOwner>(), onDoor);
    floor.setActive(false);
    EXPECT_EQ(w.findComponent<RoutineOwner>(), nullptr) << "the only active one went with its parent";
    hidden.setActive(true);
    EXPECT_EQ(w.findComponent<RoutineOwner>(), &onHidden);
    floor.setActive(true);
    EXPECT_EQ(w.findComponent<RoutineOwner>(), onDoor) << "scene order: the school comes first";
    // Hidden is a root after the school, and its own component comes before its children's, so the
    // door's is now second in scene order.
    door.setParent(&hidden);
    EXPECT_EQ(w.findComponent<RoutineOwner>(), &onHidden) << "moved after the other one";
    w.destroy(onHidden);
    EXPECT_EQ(w.findComponent<RoutineOwner>(), onDoor);
    auto& early = school.addComponent<RoutineOwner>();
    // The school is the first root, so a component added last is still found first.
    EXPECT_EQ(w.findComponent<RoutineOwner>(), &early);
}

TEST(Transforms, ReparentKeepsWorldPoseUnlessToldOtherwise) {
    World w;
    Entity& parent = w.createEntity("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    Entity& child = w.createEntity("C");
    child.transform().setPosition({10, 0, 5});
    child.setParent(&parent);
    EXPECT_NEAR(child.transform().position().z, 5.0f, 1e-4f);
    // Turned 90 degrees about Y, the parent's forward is world +X and its right is world -Z, so
    // the child's offset of +5 in Z becomes -5 along the parent's X.
    EXPECT_NEAR(child.transform().localPosition().x, -5.0f, 1e-4f);
    Entity& other = w.createEntity("O");
    other.transform().setLocalPosition({0, 1, 0});
    // With false the local pose is kept instead, so (0, 1, 0) under a parent at (10, 0, 0) ends up
    // at (10, 1, 0).
    other.setParent(&parent, false);
    EXPECT_NEAR(other.transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(other.transform().position().y, 1.0f, 1e-4f);
    uint64_t v = other.transform().version();
    parent.transform().setPosition({0, 0, 0});
    EXPECT_GT(other.transform().version(), v) << "a parent's move changes the child's version";

    // A value written again is no move; any other value is, down the subtree.
    std::vector<Transform*> moved;
    // Takes away the moves made so far, so that the next call reports just what happens after this
    // point.
    w.takeMovedTransforms(moved);
    v = other.transform().version();
    Transform& pt = parent.transform();
    pt.setLocalPosition(pt.localPosition());
    pt.setLocalRotation(pt.localRotation());
    pt.setLocalScale(pt.localScale());
    // Even the combined setter, which gets the world pose as read back, must not count as a move.
    pt.setPositionAndRotation(pt.position(), pt.rotation());
    EXPECT_EQ(other.transform().version(), v);
    w.takeMovedTransforms(moved);
    EXPECT_TRUE(moved.empty());
    // Only the rotation differs, from 90 to 45 degrees, and that alone marks the whole subtree as
    // moved.
    pt.setPositionAndRotation(pt.position(), Quat::euler(0, 45, 0));
    EXPECT_GT(other.transform().version(), v);
    w.takeMovedTransforms(moved);
    EXPECT_EQ(moved.size(), 3u) << "the parent and both children";
}

TEST(Random, SeededAndInRange) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(0, 7);
        EXPECT_EQ(x, b.range(0, 7));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 7);
        float len = a.onUnitSphere().magnitude();
        // Drawn and thrown away to keep b in step with a; without it the two sequences part at the
        // next range call.
        b.onUnitSphere();
        EXPECT_NEAR(len, 1.0f, 1e-4f);
    }
    EXPECT_EQ(a.range(3, 3), 3) << "an empty range returns its lower end";
}

TEST(Scenes, ReloadingBeforeAnythingStartedFreesPendingStartsSafely) {
    World w;
    Log log;
    installScenes(w, log);
    ASSERT_TRUE(w.loadSceneNow(0));
    // Scene0 is replaced while its Start is still waiting, so that entry has to go with its
    // component. The next frame must start with Scene1's Start and not reach for the freed one.
    ASSERT_TRUE(w.loadSceneNow(1));  // Scene0's components never started
    log.clear();
    w.frame();
    EXPECT_EQ(log.front(), "Scene1:Start");
}
