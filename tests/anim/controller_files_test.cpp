// Controller data: the shipped files, the teacher's poses, faults in authored
// controllers, and what the level check reports.
#include <filesystem>
#include <fstream>

#include "anim_fixture.h"
#include "platform/anim/register.h"
#include "platform/core/component_registry.h"
#include "platform/level/level.h"

using namespace ah;
using namespace ah::test;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kTeacherRig = {"Body/Head", "Body/ArmL", "Body/ArmR", "LegL", "LegR"};

// Pitch in (-180, 180] of a part's local rotation.
float pitch(const Entity& e) {
    float x = e.transform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

// Where a limb hanging along -Y points after its local rotation.
Vec3 limbDirection(const Entity& e) { return e.transform().localRotation() * Vec3{0, -1, 0}; }

}  // namespace

TEST_F(AnimTest, ShippedControllersParseWithoutFaults) {
    struct Expect {
        const char* file;
        std::vector<std::string> parameters;
    };
    const std::vector<Expect> files = {
        {"assets/animations/door.json", {"Opened"}},
        {"assets/animations/door_open_on_enable.json", {"Opened"}},
        {"assets/animations/locker.json", {"Opened"}},
        {"assets/animations/menu_backdrop.json", {}},
        {"assets/animations/teacher.json", {"Run", "RunPlayer", "Idle", "Search", "Attack", "Stan", "Speed"}},
    };
    size_t shipped = 0;
    for (auto& entry : fs::directory_iterator(fs::path(AH_SOURCE_DIR) / "assets/animations"))
        shipped += entry.path().extension() == ".json";
    EXPECT_EQ(shipped, files.size()) << "a new controller file belongs in this list";
    for (const Expect& f : files) {
        SCOPED_TRACE(f.file);
        std::vector<std::string> errors;
        auto c = loadAnimControllerFile(f.file, errors);
        ASSERT_TRUE(c);
        EXPECT_EQ(errors, std::vector<std::string>{});
        for (const std::string& p : f.parameters) EXPECT_GE(c->findParameter(p), 0) << p;
    }
}

TEST_F(AnimTest, TeacherTriggersReachTheirStatesFromAnyState) {
    Entity* teacher = nullptr;
    Animator& a = rig(kTeacherRig, [](Entity&, Animator& an) {
        an.controllerFile = "assets/animations/teacher.json";
        an.speed = 3.2f;
    }, &teacher);
    world.frame();
    EXPECT_EQ(a.currentStateName(), "Idle");

    const std::vector<std::pair<const char*, const char*>> steps = {
        {"Run", "Walk"}, {"Search", "Search"}, {"Idle", "Idle"},   {"RunPlayer", "RunPlayer"},
        {"Run", "Walk"}, {"Attack", "Attack"}, {"Stan", "Stunned"}, {"Run", "Walk"},
    };
    for (auto [trigger, state] : steps) {
        SCOPED_TRACE(std::string(trigger) + " -> " + state);
        a.SetTrigger(trigger);
        world.frame();
        EXPECT_EQ(a.nextStateName(), state);
        EXPECT_FALSE(a.GetTrigger(trigger));
        world.runFrames(30);
        EXPECT_EQ(a.currentStateName(), state);
    }

    // The teacher sets "Run" every frame while it walks: the walk goes on.
    double t = a.stateTime();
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
    Entity* t = nullptr;
    Animator& a = rig(kTeacherRig, [](Entity&, Animator& an) {
        an.controllerFile = "assets/animations/teacher.json";
        an.speed = 3.2f;
    }, &t);
    Entity& body = *t->child("Body");
    Entity& head = *body.child("Head");
    Entity& armL = *body.child("ArmL");
    Entity& armR = *body.child("ArmR");
    Entity& legL = *t->child("LegL");
    Entity& legR = *t->child("LegR");
    world.frame();

    // Over one second of walking the legs swing both ways, opposite each other.
    a.SetTrigger("Run");
    world.runFrames(30);
    float minL = 0, maxL = 0;
    for (int i = 0; i < 60; ++i) {
        world.frame();
        minL = std::min(minL, pitch(legL));
        maxL = std::max(maxL, pitch(legL));
        EXPECT_LE(pitch(legL) * pitch(legR), 1e-3f);
        EXPECT_LE(pitch(legL) * pitch(armL), 1e-3f) << "arms swing against the legs";
    }
    EXPECT_LT(minL, -20);
    EXPECT_GT(maxL, 20);

    a.SetFloat("Speed", 8);
    world.runFrames(60);
    EXPECT_GT(pitch(body), 15) << "running leans forward";

    a.SetTrigger("Search");
    float minYaw = 0, maxYaw = 0;
    for (int i = 0; i < 90; ++i) {
        world.frame();
        minYaw = std::min(minYaw, yaw(head));
        maxYaw = std::max(maxYaw, yaw(head));
    }
    EXPECT_LT(minYaw, -45);
    EXPECT_GT(maxYaw, 45);

    a.SetTrigger("Attack");
    world.runFrames(60);
    EXPECT_GT(limbDirection(armL).y, 0.8f) << "both arms raised";
    EXPECT_GT(limbDirection(armR).y, 0.8f);

    a.SetTrigger("Stan");
    world.runFrames(90);
    EXPECT_GT(pitch(body), 40) << "stunned slumps forward";
    EXPECT_GT(pitch(head), 25);
}

TEST_F(AnimTest, AuthoringFaultsNameTheirPlaceAndTheRestStillPlays) {
    struct Case {
        const char* name;
        const char* fault;
        bool playable;
    };
    const char* state = R"("states": [{"name": "A", "clip": "c"}, {"name": "B"}])";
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
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("test.json: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
        if (ctrl) {
            EXPECT_TRUE(ctrl->anyTransitions.empty() && ctrl->stateTransitions[0].empty())
                << "the faulty transition is left out";
        }
    }
}

TEST_F(AnimTest, LevelCheckReportsBrokenFilesAndMissingTargets) {
    registerAnimComponents(ComponentRegistry::global());
    fs::path dir = fs::temp_directory_path() / ("ah_anim_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "broken.json") << R"({"states": [{"name": "A",)";
    fs::path level = dir / "level.json";
    std::ofstream(level) << R"({"objects": [
      {"name": "GoodDoor", "components": [{"type": "Animator", "controllerFile": "assets/animations/door.json"}],
       "children": [{"name": "Leaf"}]},
      {"name": "BrokenDoor", "components": [{"type": "Animator", "controllerFile": ")" +
                                (dir / "broken.json").string() + R"("}]},
      {"name": "Teacher", "components": [{"type": "Animator", "controllerFile": "assets/animations/teacher.json"}],
       "children": [{"name": "Body", "children": [{"name": "Head"}, {"name": "ArmL"}]}, {"name": "LegL"}, {"name": "LegR"}]},
      {"name": "Clock", "components": [{"type": "Animator", "controller": {
         "clips": {"c": {"events": [{"time": 0.5, "function": "Tick"}]}}, "states": [{"name": "A", "clip": "c"}]}}]}
    ]})";

    std::vector<LevelError> errors = checkLevel(level);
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
    for (auto& f : teacher) EXPECT_NE(f.find("track target 'Body/ArmR' is neither a child"), std::string::npos) << f;
    auto clock = faultsOf("Clock");
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_NE(clock[0].find("event Tick"), std::string::npos) << clock[0];
}
