// Controller data: the shipped files, the teacher's poses, faults in authored
// controllers, and what the level check reports.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "anim_fixture.h"
#include "platform/anim/register.h"
#include "platform/core/component_registry.h"
#include "platform/level/level.h"
#include "platform/model/model_renderer.h"

using namespace ah;
using namespace ah::test;
namespace fs = std::filesystem;

namespace {

const char* kTeacherModel = "assets/models/teacher.gltf";

// The teacher's animator on an object with her model, as the school has it.
auto teacherSetup(ModelRenderer** model) {
    // Returns the set-up step for rig(). It captures the address of the caller's pointer, which is
    // filled in when rig() runs the step, so the pointer is of use only after rig() has returned.
    // The speed of 3.2 makes one second of frames play 3.2 s of clip time.
    return [model](Entity& root, Animator& an) {
        an.controllerFile = "assets/animations/teacher.json";
        an.speed = 3.2f;
        auto& r = root.addComponent<ModelRenderer>();
        r.model = kTeacherModel;
        *model = &r;
    };
}

// A node of the teacher's model by the end of its path ("ThighL").
struct Pose {
    // Reads the pose from the renderer on each call, so the values are those of the last frame
    // run. It holds only a reference: the rig must outlive it, and the model data must be loaded
    // before a node is looked up.
    const ModelRenderer& r;
    int node(const std::string& name) const {
        for (size_t i = 0; i < r.data()->nodes.size(); ++i)
            if (r.data()->nodes[i].name == name) return int(i);
        // A misspelt or renamed node fails the test by name; index 0 is returned only so that the
        // caller can go on without reading out of range.
        ADD_FAILURE() << "no node " << name;
        return 0;
    }
    Quat local(const std::string& name) const { return r.poseRotation(node(name)); }
    // Pitch in (-180, 180] of a part's local rotation, and its yaw.
    float pitch(const std::string& name) const {
        // Brings 350 to -10, so that swings to either side of the rest pose have opposite signs
        // and can be compared with 0.
        float x = local(name).eulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    float yaw(const std::string& name) const {
        float y = local(name).eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // Where a limb hanging along -Y points, in the model's frame.
    Vec3 limbDirection(const std::string& name) const {
        // The rotation of every node above the limb counts here, unlike in pitch() and yaw(),
        // which read one joint alone. The result has length 1: a limb reaching straight ahead
        // gives z = 1, one raised straight up gives y = 1.
        return r.nodeToEntity(node(name)).transformVector({0, -1, 0}).normalized();
    }
    Vec3 position(const std::string& name) const { return r.nodeToEntity(node(name)).transformPoint({}); }
};

}  // namespace

// Checks the list in both directions: each listed file must load without a single message, and the
// folder must hold as many .json files as the list has rows. The parameter names are those looked
// up in each file; a further parameter in a file is not reported.
TEST_F(AnimTest, ShippedControllersParseWithoutFaults) {
    struct Expect {
        const char* file;
        std::vector<std::string> parameters;
    };
    const std::vector<Expect> files = {
        {"assets/animations/door.json", {"Opened"}},
        {"assets/animations/door_open_on_enable.json", {"Opened"}},
        {"assets/animations/locker.json", {"Opened"}},
        {"assets/animations/locker_hinge.json", {"Opened"}},
        {"assets/animations/hinge_left.json", {"Opened"}},
        {"assets/animations/hinge_right.json", {"Opened"}},
        {"assets/animations/hinge_left_open_on_enable.json", {"Opened"}},
        {"assets/animations/hinge_right_open_on_enable.json", {"Opened"}},
        {"assets/animations/grate_open_on_enable.json", {}},
        {"assets/animations/rug.json", {"Opened"}},
        {"assets/animations/mailbox.json", {"Opened"}},
        {"assets/animations/vent_cover.json", {"Opened"}},
        {"assets/animations/menu_backdrop.json", {}},
        {"assets/animations/teacher.json", {"Run", "RunPlayer", "Idle", "Search", "Attack", "Stan", "Speed"}},
        {"assets/animations/safe_door.json", {"Opened"}},
        {"assets/animations/board_lay.json", {}},
        {"assets/animations/cat.json", {"RunPlayer", "Bowl", "Idle"}},
        {"assets/animations/catwoman.json", {"Run", "RunPlayer", "Idle", "Search", "Attack", "Shoes", "velocity"}},
        {"assets/animations/donara.json", {"Run", "RunPlayer", "Idle", "Search", "Attack", "Shoes", "velocity"}},
    };
    size_t shipped = 0;
    for (auto& entry : fs::directory_iterator(fs::path(AH_SOURCE_DIR) / "assets/animations"))
        shipped += entry.path().extension() == ".json";
    EXPECT_EQ(shipped, files.size()) << "a new controller file belongs in this list";
    for (const Expect& f : files) {
        SCOPED_TRACE(f.file);
        std::vector<std::string> errors;
        auto c = loadAnimControllerFile(f.file, errors);
        // Fatal, unlike the checks around it, because the controller is dereferenced just below.
        ASSERT_TRUE(c);
        EXPECT_EQ(errors, std::vector<std::string>{});
        // A negative index means that the controller has no such parameter.
        for (const std::string& p : f.parameters) EXPECT_GE(c->findParameter(p), 0) << p;
    }
}

TEST_F(AnimTest, TeacherTriggersReachTheirStatesFromAnyState) {
    ModelRenderer* model = nullptr;
    Animator& a = rig({}, teacherSetup(&model));
    world.frame();
    EXPECT_EQ(a.currentStateName(), "Idle");

    // Trigger and state names differ in places: Run leads to Walk and Stan to Stunned. The steps
    // form one chain, each starting in the state the last one reached, so Run is tried from Idle,
    // from RunPlayer and from Stunned.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"Run", "Walk"}, {"Search", "Search"}, {"Idle", "Idle"},   {"RunPlayer", "RunPlayer"},
        {"Run", "Walk"}, {"Attack", "Attack"}, {"Stan", "Stunned"}, {"Run", "Walk"},
    };
    for (auto [trigger, state] : steps) {
        SCOPED_TRACE(std::string(trigger) + " -> " + state);
        a.SetTrigger(trigger);
        world.frame();
        // After a single frame the blend has only begun, so the target is still the next state and
        // the trigger is already used up. Half a second later it must be the current one.
        EXPECT_EQ(a.nextStateName(), state);
        EXPECT_FALSE(a.GetTrigger(trigger));
        world.runFrames(30);
        EXPECT_EQ(a.currentStateName(), state);
    }

    // The teacher sets "Run" every frame while it walks: the walk goes on.
    double t = a.stateTime();
    // Walk is the state that Run leads to, so the repeated trigger must not restart it; if it did,
    // the state time would drop back to about 0 and fall below t.
    for (int i = 0; i < 20; ++i) {
        a.SetTrigger("Run");
        world.frame();
    }
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_GT(a.stateTime(), t);

    // Faster than 6 units/s it runs; slower again, it walks.
    a.SetFloat("Speed", 7.9f);
    world.runFrames(30);
    EXPECT_EQ(a.currentStateName(), "Run");
    a.SetFloat("Speed", 3.5f);
    world.runFrames(30);
    EXPECT_EQ(a.currentStateName(), "Walk");
}

TEST_F(AnimTest, TeacherPosesReadAsTheirStates) {
    ModelRenderer* model = nullptr;
    Animator& a = rig({}, teacherSetup(&model));
    // Fatal, since Pose dereferences the model data without a check of its own.
    ASSERT_TRUE(model->data());
    Pose p{*model};
    world.frame();

    // Over one second of walking the legs swing both ways, opposite each other.
    a.SetTrigger("Run");
    // Half a second for the blend out of Idle to end, so that the swing is measured on the walk
    // alone.
    world.runFrames(30);
    float minL = 0, maxL = 0;
    for (int i = 0; i < 60; ++i) {
        world.frame();
        minL = std::min(minL, p.pitch("ThighL"));
        maxL = std::max(maxL, p.pitch("ThighL"));
        // A product at or below zero means opposite signs: 20 and -20 give -400 and pass, 20 and
        // 20 give 400 and fail. The small margin covers the moment when both limbs pass through
        // the middle.
        EXPECT_LE(p.pitch("ThighL") * p.pitch("ThighR"), 1e-3f);
        EXPECT_LE(p.pitch("ThighL") * p.pitch("UpperArmL"), 1e-3f) << "arms swing against the legs";
    }
    // Both bounds started at 0, so a leg that swings to one side only fails one of these two
    // checks.
    EXPECT_LT(minL, -20);
    EXPECT_GT(maxL, 20);

    // Above the walk's limit of 6, so the teacher goes on from Walk to Run; the full second lets
    // the blend finish before the lean is read.
    a.SetFloat("Speed", 8);
    world.runFrames(60);
    EXPECT_GT(p.pitch("Spine"), 15) << "running leans forward";

    a.SetTrigger("RunPlayer");
    world.runFrames(60);
    // For a direction of length 1, z above 0.8 means within about 37 degrees of straight ahead.
    EXPECT_GT(p.limbDirection("UpperArmL").z, 0.8f) << "both arms reach ahead";
    EXPECT_GT(p.limbDirection("UpperArmR").z, 0.8f);

    a.SetTrigger("Search");
    float minYaw = 0, maxYaw = 0;
    // Sampled from the first frame of the blend, as only the extremes matter. 90 frames at speed
    // 3.2 play 4.8 s of clip time, in which the head must turn past 45 degrees to both sides.
    for (int i = 0; i < 90; ++i) {
        world.frame();
        minYaw = std::min(minYaw, p.yaw("Head"));
        maxYaw = std::max(maxYaw, p.yaw("Head"));
    }
    EXPECT_LT(minYaw, -45);
    EXPECT_GT(maxYaw, 45);

    // The attack brings her face up to the death camera, which the school keeps
    // at (0.253, 2.187, 2.636) from the model, her arms raised round it.
    a.SetTrigger("Attack");
    world.runFrames(60);
    // y above 0.5 means at least 30 degrees above the horizontal.
    EXPECT_GT(p.limbDirection("UpperArmL").y, 0.5f) << "both arms raised";
    EXPECT_GT(p.limbDirection("UpperArmR").y, 0.5f);
    // The face is taken as a point 0.145 above and 0.12 ahead of the head's joint. The offset is
    // added along the model's axes and does not turn with the head, so it is an estimate, which
    // the wide limit of 0.8 allows for.
    Vec3 face = p.position("Head") + Vec3{0, 0.145f, 0.12f};
    EXPECT_LT(distance(face, {0.253f, 2.187f, 2.636f}), 0.8f) << face.x << " " << face.y << " " << face.z;
    // Nearness alone would also accept a face that has gone through the camera; this keeps it at
    // least 0.15 short of the camera in z.
    EXPECT_LT(face.z, 2.636f - 0.15f) << "and stays in front of it";

    a.SetTrigger("Stan");
    world.runFrames(90);
    EXPECT_GT(p.pitch("Spine"), 25) << "stunned slumps forward";
    EXPECT_GT(p.pitch("Head"), 25);
    EXPECT_LT(p.position("Hips").y, 0.85f) << "knees buckle";
}

TEST_F(AnimTest, AuthoringFaultsNameTheirPlaceAndTheRestStillPlays) {
    struct Case {
        const char* name;
        const char* fault;
        // Whether a controller comes back at all. One bad transition, key or event is dropped and
        // the rest still plays; a controller without a state gives null.
        bool playable;
    };
    const char* state = R"("states": [{"name": "A", "clip": "c"}, {"name": "B"}])";
    // Wraps the text of a case in an otherwise valid controller with parameters On and Speed, clip
    // c and states A and B, so that the only fault is the one the case adds.
    auto withClip = [&](const std::string& rest) {
        return std::string(R"({"parameters": {"On": "bool", "Speed": "float"}, "clips": {"c": {"length": 1, "tracks": [)") +
               R"({"path": "", "position": [[0, [0, 0, 0]]]}]}}, )" + state + ", " + rest + "}";
    };
    const std::vector<std::pair<Case, std::string>> cases = {
        {{"unknown parameter", "transition 0 (A -> B) condition \"Off\": no parameter named 'Off'", true},
         withClip(R"("transitions": [{"from": "A", "to": "B", "conditions": ["Off"]}])")},
        {{"not a number", "condition \"Speed > fast\": 'fast' is not a number", true},
         withClip(R"("transitions": [{"from": "A", "to": "B", "conditions": ["Speed > fast"]}])")},
        {{"bool compared as number", "a bool is compared with == or != true/false", true},
         withClip(R"("transitions": [{"from": "A", "to": "B", "conditions": ["On > 1"]}])")},
        {{"unknown state", "transition 0 (A -> C): no state named 'C'", true},
         withClip(R"("transitions": [{"from": "A", "to": "C", "conditions": ["On"]}])")},
        {{"fires every frame", "has neither conditions nor an exit time", true},
         withClip(R"("transitions": [{"from": "A", "to": "B"}])")},
        {{"bad key", "clip 'c' track 0 ('Leaf') rotation key 1: expected [time >= 0, [x, y, z]]", true},
         R"({"clips": {"c": {"tracks": [{"path": "Leaf", "rotation": [[0, [0, 0, 0]], [1, [0, 90]]]}]}},
             "states": [{"name": "A", "clip": "c"}]})"},
        {{"bad event", "clip 'c' event 0: expected {\"time\"", true},
         R"({"clips": {"c": {"events": [{"time": -1, "function": "F"}]}}, "states": [{"name": "A", "clip": "c"}]})"},
        {{"no states", "the controller has no state", false}, R"({"clips": {}})"},
    };
    for (auto& [c, json] : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        auto ctrl = parseAnimController(Json::parse(json), "test.json", errors);
        EXPECT_EQ(ctrl != nullptr, c.playable);
        // Exactly one message: a fault must neither go unreported nor set off others that follow
        // from it. Fatal, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("test.json: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
        if (ctrl) {
            // stateTransitions[0] belongs to A, where the faulty transitions start. The cases of
            // the bad key and the bad event have no transitions, so for them this holds in any
            // event.
            EXPECT_TRUE(ctrl->anyTransitions.empty() && ctrl->stateTransitions[0].empty())
                << "the faulty transition is left out";
        }
    }
}

// Runs the level check over four objects in one file, of which only GoodDoor is in order, and
// sorts the messages by object. A fault in one object must therefore not hide those of the next or
// be put down to it.
TEST_F(AnimTest, LevelCheckReportsBrokenFilesAndMissingTargets) {
    // The check has to know the Animator type before it can look into the component's controller.
    registerAnimComponents(ComponentRegistry::global());
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    fs::path dir = fs::temp_directory_path() / ("ah_anim_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, destroyed at the end of the statement, so the file is complete
    // and closed before the check reads it.
    std::ofstream(dir / "broken.json") << R"({"states": [{"name": "A",)";
    fs::path level = dir / "level.json";
    std::ofstream(level) << R"({"objects": [
      {"name": "GoodDoor", "components": [{"type": "Animator", "controllerFile": "assets/animations/door.json"}],
       "children": [{"name": "Leaf"}]},
      {"name": "BrokenDoor", "components": [{"type": "Animator", "controllerFile": ")" +
                                (dir / "broken.json").string() + R"("}]},
      {"name": "Teacher", "components": [{"type": "Animator", "controllerFile": "assets/animations/teacher.json"}]},
      {"name": "Clock", "components": [{"type": "Animator", "controller": {
         "clips": {"c": {"events": [{"time": 0.5, "function": "Tick"}]}}, "states": [{"name": "A", "clip": "c"}]}}]}
    ]})";

    std::vector<LevelError> errors = checkLevel(level);
    // The files can go at once, as the errors carry their text with them.
    fs::remove_all(dir);
    auto faultsOf = [&](const std::string& object) {
        std::vector<std::string> out;
        for (auto& e : errors)
            if (e.objectPath == object) out.push_back(e.message);
        return out;
    };
    EXPECT_TRUE(faultsOf("GoodDoor").empty());
    auto broken = faultsOf("BrokenDoor");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("not valid JSON"), std::string::npos) << broken[0];
    auto teacher = faultsOf("Teacher");
    ASSERT_FALSE(teacher.empty());
    // Its arm is missing, and so are the step components its walk and run
    // clips call at each footfall.
    for (auto& f : teacher)
        EXPECT_TRUE(f.find("' is neither a child of this object nor a node of its model") != std::string::npos ||
                    f.find("event Step_Sound") != std::string::npos)
            << f;
    // The loop above would also pass if only missing parts were reported; this asks for at least
    // one message about a step event.
    EXPECT_TRUE(std::any_of(teacher.begin(), teacher.end(),
                            [](auto& f) { return f.find("event Step_Sound1") != std::string::npos; }));
    auto clock = faultsOf("Clock");
    // Clock has a valid controller, but no component on it offers a method named Tick, so the
    // event is its single fault.
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_NE(clock[0].find("event Tick"), std::string::npos) << clock[0];
}
