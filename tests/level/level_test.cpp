// Level files: building, prefabs, references, events, and errors that name
// their place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/level/level.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

// Writes small JSON levels and prefabs to a temporary folder, loads them into worlds and checks
// the objects, references, events and errors that come out. Two test components cover the kinds of
// field a level can fill, and the names they describe are the ones the JSON uses. Most tests load
// in one call. The later ones split that into preparing a level and building it, directly inside a
// batch or through a scene table, and require that a failed build leaves nothing behind and
// awakens nothing.
struct TestLeaf : Component {
    // One counter shared by the leaves of every world in the process, so a test sets it to 0 just
    // before the step it measures.
    static inline int awakened = 0;
    bool opened = false;
    void awake() override { ++awakened; }
    void describe(FieldVisitor& v) override { v.field("opened", opened); }
};

// Has one field of each kind the loader handles: numbers, text, a vector, handles to an entity and
// to a component, a list of handles and a list of event calls.
struct TestDoor : Component {
    float speed = 1;
    int code = 0;
    std::string label;
    Vec3 target;
    Handle<Entity> leaf;
    Handle<TestLeaf> leafState;
    std::vector<Handle<Entity>> points;
    EventList onOpen;
    // Counts calls of Open. It is not described below, so a level file cannot set it and only an
    // invoked event changes it.
    int opens = 0;
    void Open() { ++opens; }
    void SetSpeed(float s) { speed = s; }
    // The strings here are the keys used in component JSON, override paths and event targets.
    // Renaming one makes files that use the old name fail as an unknown field or operation.
    void describe(FieldVisitor& v) override {
        v.field("speed", speed);
        v.field("code", code);
        v.field("label", label);
        v.field("target", target);
        v.field("leaf", leaf);
        v.field("leafState", leafState);
        v.field("points", points);
        v.field("onOpen", onOpen);
        v.method("Open", *this, &TestDoor::Open);
        v.method("SetSpeed", *this, &TestDoor::SetSpeed);
    }
};

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::global().add<TestDoor>("TestDoor");
        ComponentRegistry::global().add<TestLeaf>("TestLeaf");
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("ah_level_" + std::to_string(::getpid()));
        fs::create_directories(dir / "prefabs");
        // The shared door prefab: its root has layer 8 and speed 2, and both references start with
        // "@./", which resolves from the instance's own root. Several tests depend on these exact
        // values.
        write("prefabs/door.json", R"({"object": {
            "name": "Door", "layer": 8,
            "components": [{"type": "TestDoor", "speed": 2, "leaf": "@./Leaf", "leafState": "@./Leaf#TestLeaf"}],
            "children": [{"name": "Leaf", "position": [0.5, 0, 0], "components": [{"type": "TestLeaf"}]}]
        }})");
    }
    // Runs after a failed assertion too, so the folder does not outlive the test.
    void TearDown() override { fs::remove_all(dir); }
    // Replaces a file of the same name, which lets loops reuse one. The temporary stream closes at
    // the end of its statement, so the text is on disk before the path is returned. Subfolders
    // must already exist.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir;
};

}  // namespace

TEST_F(LevelTest, BuildsObjectsPrefabsReferencesAndEvents) {
    // Shows the three forms of override key: "#TestDoor.speed" is a component field on the
    // instance's root, "Leaf.active" a property of a child, and "Leaf#TestLeaf.opened" a component
    // field on a child. Event entries are either a plain target or a call with arguments.
    fs::path lvl = write("school.json", R"({
      "settings": {"fog": {"enabled": false}},
      "objects": [
        {"name": "School", "children": [
          {"name": "Floor1", "position": [0, 4, 0], "children": [
            {"prefab": "prefabs/door.json", "name": "MainDoor", "position": [1, 0, 0],
             "overrides": {"#TestDoor.speed": 3.5, "Leaf.active": false, "Leaf#TestLeaf.opened": true}},
            {"prefab": "prefabs/door.json", "name": "BackDoor"}
          ]}
        ]},
        {"name": "Switch", "tag": "Quest", "rotation": [0, 90, 0],
         "components": [{"type": "TestDoor", "code": 1234, "label": "Ключ 17", "target": [1, 2, 3],
                         "points": ["@School/Floor1/MainDoor", "@School/Floor1/BackDoor"],
                         "onOpen": ["@School/Floor1/MainDoor#TestDoor.Open",
                                    {"call": "@School/Floor1/BackDoor#TestDoor.SetSpeed", "args": [9]},
                                    {"call": "@Switch.SetActive", "args": [false]}]}]}
      ]})");
    World w;
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(w, lvl, errors)) << (errors.empty() ? "" : errors[0].format());

    Entity* main = w.findPath("School/Floor1/MainDoor");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->layer(), 8);
    // The door's own y is 0; the 4 comes from its parent Floor1.
    EXPECT_NEAR(main->transform().position().y, 4.0f, 1e-6f);
    auto* door = main->getComponent<TestDoor>();
    EXPECT_FLOAT_EQ(door->speed, 3.5f) << "instance override";
    EXPECT_EQ(door->leaf.get(), w.findPath("School/Floor1/MainDoor/Leaf")) << "prefab-relative reference";
    EXPECT_TRUE(door->leafState->opened);
    EXPECT_FALSE(door->leaf->activeSelf());
    auto* back = w.findPath("School/Floor1/BackDoor")->getComponent<TestDoor>();
    // Has to be read before onOpen is invoked, because that event sets this door's speed to 9.
    EXPECT_FLOAT_EQ(back->speed, 2.0f) << "other instances keep the prefab's value";
    EXPECT_EQ(back->leaf.get(), w.findPath("School/Floor1/BackDoor/Leaf"));

    Entity* sw = w.find("Switch");
    auto* s = sw->getComponent<TestDoor>();
    EXPECT_EQ(sw->tag(), "Quest");
    EXPECT_EQ(s->code, 1234);
    EXPECT_EQ(s->label, "Ключ 17");
    EXPECT_EQ(s->target, (Vec3{1, 2, 3}));
    ASSERT_EQ(s->points.size(), 2u);
    // Runs three calls: Open on the main door, SetSpeed(9) on the back door and SetActive(false)
    // on the switch itself. The switch is only deactivated, so sw can still be read afterwards.
    s->onOpen.invoke();
    EXPECT_EQ(door->opens, 1);
    EXPECT_FLOAT_EQ(back->speed, 9.0f);
    EXPECT_FALSE(sw->activeSelf());
}

TEST_F(LevelTest, AnInstanceOverridesTheLayerTagAndPoseOfAnyObjectInItsPrefab) {
    fs::path lvl = write("kinds.json", R"({"objects": [
        {"prefab": "prefabs/door.json", "name": "Locked", "overrides": {"Leaf.layer": 0, "Leaf.tag": "MainDoor",
                                                                         ".tag": "Frame", "Leaf.static": true,
                                                                         "Leaf.position": [0.25, 1, 0]}},
        {"prefab": "prefabs/door.json", "name": "Plain"}
    ]})");
    World w;
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(w, lvl, errors)) << (errors.empty() ? "" : errors[0].format());
    Entity* locked = w.findPath("Locked/Leaf");
    EXPECT_EQ(locked->layer(), 0);
    EXPECT_EQ(locked->tag(), "MainDoor");
    EXPECT_TRUE(locked->isStatic());
    EXPECT_EQ(locked->transform().localPosition(), (Vec3{0.25f, 1, 0}));
    // The override key ".tag" has nothing before the dot, which addresses the root of the
    // instance.
    EXPECT_EQ(w.findPath("Locked")->tag(), "Frame");
    EXPECT_EQ(w.findPath("Locked")->layer(), 8) << "the root keeps what is not overridden";
    Entity* plain = w.findPath("Plain/Leaf");
    // The root's layer 8 is not handed down: a child that names no layer gets 0.
    EXPECT_EQ(plain->layer(), 0);
    EXPECT_EQ(plain->tag(), "Untagged");
    EXPECT_EQ(plain->transform().localPosition(), (Vec3{0.5f, 0, 0}));
}

TEST_F(LevelTest, ErrorsNameFileObjectComponentAndFieldAndLeaveTheWorldUntouched) {
    // One faulty object list and the error it must give. Object, component and field are compared
    // exactly, so an empty string demands an empty part, while message only has to occur somewhere
    // in the text. An override with a bad path or a forbidden property is reported at the instance
    // ("D"), but a bad value at the object it was meant for ("D/Leaf").
    struct Case {
        const char* objects;
        const char* object;
        const char* component;
        const char* field;
        const char* message;
    } cases[] = {
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "A", "Nope", "", "unknown component type"},
        {R"([{"name": "A", "components": [{"type": "TestDoor", "sped": 1}]}])", "A", "TestDoor", "sped", "unknown field"},
        {R"([{"name": "A", "components": [{"type": "TestDoor", "speed": "fast"}]}])", "A", "TestDoor", "speed",
         "expected a number"},
        {R"([{"name": "A", "components": [{"type": "TestDoor", "leaf": "@B/C"}]}])", "A", "TestDoor", "leaf",
         "no object at 'B/C'"},
        {R"([{"name": "B"}, {"name": "A", "components": [{"type": "TestDoor", "leafState": "@B"}]}])", "A",
         "TestDoor", "leafState", "has no component of type"},
        {R"([{"name": "L", "components": [{"type": "TestDoor"}]}, {"name": "A", "components": [{"type": "TestDoor", "leafState": "@L#TestDoor"}]}])",
         "A", "TestDoor", "leafState", "wrong component type"},
        {R"([{"name": "A", "components": [{"type": "TestDoor", "onOpen": ["@A#TestDoor.Close"]}]}])", "A",
         "TestDoor", "onOpen", "has no operation 'Close'"},
        {R"([{"name": "A", "components": [{"type": "TestDoor", "onOpen": [{"call": "@A#TestDoor.SetSpeed"}]}]}])",
         "A", "TestDoor", "onOpen", "takes 1 argument(s), 0 given"},
        {R"([{"name": "A", "layer": 40}])", "A", "", "layer", "layer must be 0-31"},
        {R"([{"name": "A", "colour": 1}])", "A", "", "colour", "unknown object property"},
        {R"([{"prefab": "prefabs/door.json", "name": "D", "overrides": {"Knob#TestLeaf.opened": true}}])", "D", "",
         "", "the prefab has no child 'Knob'"},
        {R"([{"prefab": "prefabs/missing.json", "name": "D"}])", "", "", "", "cannot open file"},
        {R"([{"prefab": "prefabs/door.json", "name": "D", "overrides": {"Leaf.name": "Other"}}])", "D", "", "",
         "'name' cannot be overridden"},
        {R"([{"prefab": "prefabs/door.json", "name": "D", "overrides": {"Leaf.children": []}}])", "D", "", "",
         "'children' cannot be overridden"},
        {R"([{"prefab": "prefabs/door.json", "name": "D", "overrides": {"Leaf.layer": 32}}])", "D/Leaf", "",
         "layer", "layer must be 0-31"},
    };
    for (const auto& c : cases) {
        fs::path lvl = write("bad.json", std::string(R"({"objects": )") + c.objects + "}");
        // A fresh world for each case, so the check for no roots below speaks of this load alone.
        World w;
        std::vector<LevelError> errors;
        EXPECT_FALSE(loadLevel(w, lvl, errors)) << c.objects;
        ASSERT_FALSE(errors.empty()) << c.objects;
        // Only the first error is compared, so a case should contain a single fault.
        const LevelError& e = errors.front();
        EXPECT_EQ(e.objectPath, c.object) << c.objects;
        EXPECT_EQ(e.component, c.component) << c.objects;
        EXPECT_EQ(e.field, c.field) << c.objects;
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.format();
        EXPECT_NE(e.format().find(".json"), std::string::npos) << "names the file: " << e.format();
        EXPECT_TRUE(w.roots().empty()) << "a failed level never starts half-built: " << c.objects;
    }
}

TEST_F(LevelTest, SyntaxErrorsGiveLineAndColumn) {
    // The comma after "A" is the fault, as JSON allows none before a closing brace. It stands on
    // the third line of the text.
    fs::path lvl = write("broken.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n");
    World w;
    std::vector<LevelError> errors;
    EXPECT_FALSE(loadLevel(w, lvl, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("line 3"), std::string::npos) << errors[0].format();
}

TEST_F(LevelTest, SurvivingObjectsOfTheWorldCanBeReferenced) {
    World w;
    Entity& save = w.createEntity("SaveManager");
    w.dontDestroyOnLoad(save);
    fs::path lvl = write("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "TestDoor", "leaf": "@SaveManager"}]}]})");
    std::vector<LevelError> errors;
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not read
    // from an empty list after a good load.
    ASSERT_TRUE(loadLevel(w, lvl, errors)) << errors[0].format();
    // Compares addresses: the reference must lead to the entity that existed before the load, not
    // to a new one with the same name.
    EXPECT_EQ(w.find("Menu")->getComponent<TestDoor>()->leaf.get(), &save);
}

TEST_F(LevelTest, CheckReportsEmptyReferences) {
    fs::path lvl = write("check.json", R"({"objects": [{"name": "A", "components": [{"type": "TestDoor"}]}]})");
    auto faults = checkLevel(lvl);
    // The two faults are the unset leaf and leafState. The empty points and onOpen lists do not
    // count, and leaf comes first, as it does in describe.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].format().find("A: TestDoor.leaf: reference is not set") != std::string::npos, true)
        << faults[0].format();
}

TEST_F(LevelTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    fs::path lvl = write("copy.json", R"({"objects": [
        {"name": "Outside"},
        {"prefab": "prefabs/door.json", "name": "Template",
         "overrides": {"#TestDoor.points": ["@Outside", "@./Leaf"]}}]})");
    World w;
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(w, lvl, errors)) << errors[0].format();
    Entity* tpl = w.find("Template");
    Entity& parent = w.createEntity("Hand");
    Entity& copy = instantiate(w, *tpl, &parent);
    auto* d = copy.getComponent<TestDoor>();
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->speed, 2.0f);
    EXPECT_EQ(d->leaf.get(), copy.child("Leaf")) << "inner references point into the copy";
    EXPECT_EQ(d->points[0].get(), w.find("Outside"));
    EXPECT_EQ(d->points[1].get(), copy.child("Leaf"));
    EXPECT_EQ(copy.parent(), &parent);
}

TEST_F(LevelTest, ASceneTableBuildsAHandedOverLevelOnceThenReadsTheFileAfresh) {
    fs::path lvl = write("edit.json", R"({"objects": [{"name": "First"}]})");
    World w;
    std::vector<LevelError> errors;
    auto ready = prepareLevel(lvl, errors, &w);
    ASSERT_TRUE(ready) << errors[0].format();
    // Edited after it was checked: the handed-over level is what the first
    // load builds, a reload sees the file as it is now.
    write("edit.json", R"({"objects": [{"name": "Second"}]})");
    installSceneTable(w, {lvl}, ready, 0);
    // Gives up the test's own handle before loading, so the load depends only on what the table
    // was given.
    ready.reset();
    ASSERT_TRUE(w.loadSceneNow(0));
    EXPECT_NE(w.find("First"), nullptr);
    ASSERT_TRUE(w.loadSceneNow(0));
    EXPECT_EQ(w.find("First"), nullptr);
    EXPECT_NE(w.find("Second"), nullptr);
}

TEST_F(LevelTest, ErrorsNameTheFileTheFaultyObjectWasWrittenIn) {
    // Holds two faults, an unknown field at the root and another in the child Inner, so a level
    // that places this prefab can report more than one error.
    write("prefabs/broken.json", R"({"object": {"name": "Broken",
        "components": [{"type": "TestDoor", "sped": 1}],
        "children": [{"name": "Inner", "components": [{"type": "TestLeaf", "shut": true}]}]}})");
    struct Case {
        const char* objects;
        const char* file;  // the file the error names
        const char* object;
    } cases[] = {
        // In the prefab's own body, at its root and in a child.
        {R"([{"name": "Room", "children": [{"prefab": "prefabs/broken.json", "name": "B"}]}])", "broken.json",
         "Room/B"},
        // Added by the instance: a component, and a child with its own child.
        {R"([{"prefab": "prefabs/door.json", "name": "D", "components": [{"type": "TestLeaf", "shut": 1}]}])",
         "level.json", "D"},
        {R"([{"prefab": "prefabs/door.json", "name": "D", "children": [{"name": "Knob", "children": [
              {"name": "Screw", "components": [{"type": "TestLeaf", "shut": 1}]}]}]}])",
         "level.json", "D/Knob/Screw"},
        // Plain objects of the level, nested; an instance placed by an instance.
        {R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "TestLeaf", "shut": 1}]}]}])",
         "level.json", "A/B"},
        {R"([{"prefab": "prefabs/door.json", "name": "D", "children": [{"prefab": "prefabs/broken.json", "name": "Deep"}]}])",
         "broken.json", "D/Deep"},
    };
    for (const auto& c : cases) {
        fs::path lvl = write("level.json", std::string(R"({"objects": )") + c.objects + "}");
        World w;
        std::vector<LevelError> errors;
        EXPECT_FALSE(loadLevel(w, lvl, errors)) << c.objects;
        ASSERT_FALSE(errors.empty()) << c.objects;
        // Checks every error, not just the first, because faults in the prefab's root and in its
        // child must both name the right file.
        for (const LevelError& e : errors) {
            EXPECT_EQ(fs::path(e.file).filename(), c.file) << e.format();
            // True when the path begins with the expected one. For "Room/B" that also accepts
            // "Room/B/Inner", where the child's fault lies.
            EXPECT_EQ(e.objectPath.rfind(c.object, 0), 0u) << e.format();
        }
    }
}

namespace {
// Turns errors into text, so two lists can be compared for content and order at once and a
// mismatch prints readably.
std::vector<std::string> formatted(const std::vector<LevelError>& errors) {
    std::vector<std::string> out;
    for (const LevelError& e : errors) out.push_back(e.format());
    return out;
}
}  // namespace

// A world's first load checks as it builds (no trial build in a scratch
// world): the same errors in the same order, and nothing of a bad level stays
// or awakens; a good level builds the same objects.
TEST_F(LevelTest, AFirstLoadChecksAsItBuildsWithTheTrialBuildsErrors) {
    const char* bad[] = {
        R"([{"name": "A", "components": [{"type": "Nope"}]}])",
        R"([{"name": "A", "components": [{"type": "TestDoor", "speed": "fast"}]}])",
        R"([{"name": "A", "components": [{"type": "TestDoor", "leaf": "@B/C"}]}])",
        R"([{"name": "B"}, {"name": "A", "components": [{"type": "TestDoor", "leafState": "@B"}]}])",
        R"([{"name": "A", "components": [{"type": "TestDoor", "onOpen": [{"call": "@A#TestDoor.SetSpeed"}]}]}])",
        R"([{"name": "A", "colour": 1}])",
        R"([{"prefab": "prefabs/door.json", "name": "D", "overrides": {"Leaf.layer": 32}}])",
        R"([{"prefab": "prefabs/missing.json", "name": "D"}])",
        // Several faults in several objects, a good object among them, one
        // in a child of an object built after a good one.
        R"([{"name": "Good", "components": [{"type": "TestLeaf"}]},
            {"name": "A", "components": [{"type": "Nope"}, {"type": "TestDoor", "sped": 1, "speed": "x"}]},
            {"name": "B", "layer": 40, "children": [{"name": "C", "components": [{"type": "TestLeaf", "shut": 1}]}]},
            {"prefab": "prefabs/door.json", "name": "D", "overrides": {"#TestDoor.leaf": "@Nowhere"}}])",
        // A survivor of the world may be referenced; a missing one may not.
        R"([{"name": "A", "components": [{"type": "TestDoor", "leaf": "@SaveManager", "points": ["@Saved"]}]}])",
    };
    for (const char* objects : bad) {
        fs::path lvl = write("bad.json", std::string(R"({"objects": )") + objects + "}");
        World trial;
        // Both worlds get the same survivor, so "@SaveManager" resolves in each and "@Saved" is
        // missing in each.
        trial.dontDestroyOnLoad(trial.createEntity("SaveManager"));
        std::vector<LevelError> want;
        EXPECT_FALSE(prepareLevel(lvl, want, &trial)) << objects;

        World w;
        w.dontDestroyOnLoad(w.createEntity("SaveManager"));
        // A surviving object does not count as a scene: the world still has its first load ahead
        // of it.
        ASSERT_TRUE(firstSceneLoad(w));
        TestLeaf::awakened = 0;
        std::vector<LevelError> got;
        // Some faults may already stop the preparation, leaving no level to build. Their errors
        // are in got by then, so the comparison below the block covers both ways of failing.
        if (auto level = prepareLevelUnchecked(lvl, got)) {
            EXPECT_FALSE(level->checked());
            // Awakening is held back until endBatch. The build can therefore find a fault late and
            // still take away its objects before any of them has run awake.
            w.beginBatch();
            EXPECT_FALSE(level->buildChecked(w, got)) << objects;
            w.endBatch();
        }
        EXPECT_EQ(formatted(got), formatted(want)) << objects;
        ASSERT_EQ(w.roots().size(), 1u) << "only the survivor stays: " << objects;
        EXPECT_EQ(w.roots()[0]->name(), "SaveManager");
        EXPECT_EQ(TestLeaf::awakened, 0) << "nothing of a bad level awakens: " << objects;
    }

    fs::path good = write("good.json", R"({"objects": [
        {"name": "Room", "children": [{"prefab": "prefabs/door.json", "name": "D", "overrides": {"#TestDoor.speed": 3}}]},
        {"name": "Switch", "components": [{"type": "TestDoor", "leaf": "@Room/D/Leaf", "leafState": "@Room/D/Leaf#TestLeaf"}]}]})");
    World a, b;
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(a, good, errors));
    auto level = prepareLevelUnchecked(good, errors);
    ASSERT_TRUE(level);
    // Loading into the first world has already awakened a leaf, so the count restarts before the
    // batched build.
    TestLeaf::awakened = 0;
    b.beginBatch();
    ASSERT_TRUE(level->buildChecked(b, errors)) << formatted(errors)[0];
    EXPECT_EQ(TestLeaf::awakened, 0) << "awakening waits for the batch";
    b.endBatch();
    EXPECT_EQ(TestLeaf::awakened, 1);
    // Lists each entity as its path and id in the world's own order, so a difference in name,
    // parent, order or numbering shows up.
    auto paths = [](World& w) {
        std::vector<std::string> out;
        w.forEachEntity([&](Entity& e) { out.push_back(e.path() + " #" + std::to_string(e.id())); });
        return out;
    };
    EXPECT_EQ(paths(b), paths(a)) << "the same objects, in the same order, with the same ids";
    auto* sw = b.find("Switch")->getComponent<TestDoor>();
    // The level was built in two worlds; the handles must lead to this world's objects.
    EXPECT_EQ(sw->leaf.get(), b.findPath("Room/D/Leaf"));
    EXPECT_EQ(sw->leafState.get(), b.findPath("Room/D/Leaf")->getComponent<TestLeaf>());
    EXPECT_FLOAT_EQ(b.findPath("Room/D")->getComponent<TestDoor>()->speed, 3.0f);
}

// Through the scene table: a bad first level fails the load and leaves no
// scene behind (index and load count as before); a good one loads after it.
TEST_F(LevelTest, ABadFirstSceneFailsItsLoadAndLeavesNothing) {
    // The sound object A comes before the faulty B, so a count of 0 awakened leaves shows that A
    // was built without awakening, or not at all.
    fs::path bad = write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestLeaf"}]},
                                                     {"name": "B", "components": [{"type": "Nope"}]}]})");
    fs::path good = write("good.json", R"({"objects": [{"name": "G", "components": [{"type": "TestLeaf"}]}]})");
    World w;
    std::vector<LevelError> errors;
    // The unknown component type does not stop this step: a level comes back, and the fault
    // surfaces when the scene is loaded.
    auto level = prepareLevelUnchecked(bad, errors);
    ASSERT_TRUE(level);
    // The prepared level belongs to index 1, the bad file; index 0 has nothing prepared.
    installSceneTable(w, {good, bad}, level, 1);
    level.reset();
    TestLeaf::awakened = 0;
    EXPECT_FALSE(w.loadSceneNow(1));
    EXPECT_TRUE(w.roots().empty());
    EXPECT_EQ(TestLeaf::awakened, 0);
    EXPECT_EQ(w.sceneLoadCount(), 0);
    // An index of -1 means that no scene has been loaded; the failed attempt must not leave 1
    // here.
    EXPECT_EQ(w.currentSceneIndex(), -1);
    // A failed load does not use up the world's first load, so the good scene below still counts
    // as the first.
    EXPECT_TRUE(firstSceneLoad(w));
    ASSERT_TRUE(w.loadSceneNow(0));
    EXPECT_NE(w.find("G"), nullptr);
    EXPECT_EQ(TestLeaf::awakened, 1);
    // From here on a scene is in place that a failed load must not damage, so the bad level now
    // has to be refused before G is removed.
    EXPECT_FALSE(firstSceneLoad(w));
    EXPECT_FALSE(w.loadSceneNow(1)) << "read afresh and checked by a trial build: the scene stays";
    EXPECT_NE(w.find("G"), nullptr);
}
