// The scenario runner: parsing, expectations, waits and events, in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/scenario.h"
#include "platform/core/component_registry.h"
#include "platform/services/analytics.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

struct ScenarioProbe : Component {
    int updates = 0;
    float level = 0;
    std::string label;
    Handle<Entity> lamp;
    void update() override { ++updates; }
    void Emit(std::string name) { analytics(world()).logEvent(name); }
    void EmitCount(std::string name, int n) { analytics(world()).logEvent(name, "count", n); }
    void Light() { entity().child("Lamp")->setActive(true); }
    void describe(FieldVisitor& v) override {
        v.field("updates", updates);
        v.field("level", level);
        v.field("label", label);
        v.field("lamp", lamp);
        v.method("Emit", *this, &ScenarioProbe::Emit);
        v.method("EmitCount", *this, &ScenarioProbe::EmitCount);
        v.method("Light", *this, &ScenarioProbe::Light);
    }
};

struct ScenarioRun {
    bool parsed = false, ok = false;
    int passed = 0, failed = 0;
    std::string out;
};

ScenarioRun runScenario(const std::string& text) {
    ComponentRegistry::global().add<ScenarioProbe>("ScenarioProbe");
    fs::path dir = fs::temp_directory_path() / ("ah_scn_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    GameOptions o;
    o.dataDir = dir;
    std::ostringstream out;
    ScenarioRun r;
    {
        ScenarioRunner runner(o, out);
        r.parsed = runner.parse(text, "t.scn");
        if (r.parsed) r.ok = runner.run();
        r.passed = runner.passed();
        r.failed = runner.failed();
    }
    r.out = out.str();
    fs::remove_all(dir);
    return r;
}

const std::string kLevel = std::string("level ") + AH_SOURCE_DIR + "/tests/fixtures/probe_level.json\n";

}  // namespace

TEST(Scenario, MalformedLinesAreErrorsWithTheirLineNumbers) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"level 0\nfly away\n", "t.scn:2: unknown command 'fly'"},
        {"level 0\n\nexpect @A#B.c ==\n", "t.scn:3: 'expect' takes 3 argument(s)"},
        {"# comment\nlevel 0\nexpect-log \"unterminated\n", "t.scn:3: unterminated quoted text"},
        {"level 0\nseed 4\n", "t.scn:2: 'seed' must come before the first 'level'"},
        {"level 0\nset @A#B.c (1, 2\n", "t.scn:2: unclosed '('"},
    };
    for (const auto& c : cases) {
        ScenarioRun r = runScenario(c.text);
        EXPECT_FALSE(r.parsed) << c.text;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(Scenario, ExpectationsWaitsAndCallsDriveTheRealGame) {
    ScenarioRun r = runScenario(kLevel + R"(
expect @Probe#ScenarioProbe.label == "start"
frames 3
expect @Probe#ScenarioProbe.updates == 3
wait 1.0
expect @Probe#ScenarioProbe.updates == 63
set @Probe#ScenarioProbe.level 0.55
expect @Probe#ScenarioProbe.level == 0.55
set @Probe#ScenarioProbe.lamp @Probe/Lamp
expect @Probe#ScenarioProbe.lamp == @Probe/Lamp
expect-active @Probe/Lamp false
call @Probe#ScenarioProbe.Light
expect-active @Probe/Lamp true
wait-until @Probe#ScenarioProbe.updates >= 100 within 2
expect @Probe#ScenarioProbe.updates == 100
expect @Probe.position == (0, 0, 0)
)");
    EXPECT_TRUE(r.ok) << r.out;
    EXPECT_EQ(r.failed, 0) << r.out;
    EXPECT_NE(r.out.find("passed, 0 failed"), std::string::npos);
}

TEST(Scenario, FailedExpectationsNameTheirLineAndTheRunGoesOn) {
    ScenarioRun r = runScenario(kLevel + R"(frames 2
expect @Probe#ScenarioProbe.updates == 5
expect @Nowhere#ScenarioProbe.updates == 5
wait-until @Probe#ScenarioProbe.updates > 1000 within 0.5
expect @Probe#ScenarioProbe.updates == 32
)");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failed, 3) << r.out;
    EXPECT_EQ(r.passed, 1) << r.out;
    EXPECT_NE(r.out.find("t.scn:3: expectation failed: actual 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("t.scn:4: expectation failed: no object at 'Nowhere'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("t.scn:5: did not happen within"), std::string::npos) << r.out;
}

TEST(Scenario, EventsAreExpectedInOrder) {
    ScenarioRun r = runScenario(kLevel + R"(call @Probe#ScenarioProbe.Emit "real_quest_1"
call @Probe#ScenarioProbe.EmitCount "progress" 8
call @Probe#ScenarioProbe.Emit "real_quest_2"
expect-event real_quest_1
expect-event progress count=8
expect-no-event real_quest_1
expect-event real_quest_2
expect-event real_quest_1
)");
    EXPECT_EQ(r.failed, 1) << r.out;
    EXPECT_NE(r.out.find("t.scn:9: expectation failed: no further event real_quest_1"), std::string::npos) << r.out;
}
