// The scenario runner: parsing, expectations, waits and events, in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "app/scenario.h"
#include "platform/core/component_registry.h"
#include "platform/services/analytics.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

// Test component that the scripts address as @Probe#ScenarioProbe. Each update() adds one to
// updates, which makes it a frame counter that scripts can compare with exact numbers.
struct ScenarioProbe : Component {
    int updates = 0;
    float level = 0;
    std::string label;
    // Scripts assign this by object path: after "set ... .lamp @Probe/Lamp" it compares equal to
    // that same path.
    Handle<Entity> lamp;
    void update() override { ++updates; }
    // Logs through the analytics of the probe's own world, which is where expect-event looks for
    // it.
    void Emit(std::string name) { analytics(world()).logEvent(name); }
    void EmitCount(std::string name, int n) { analytics(world()).logEvent(name, "count", n); }
    // The result of child() is used unchecked, so the probe's object must have a child called
    // Lamp.
    void Light() { entity().child("Lamp")->setActive(true); }
    // The strings here are the member names scripts write after the dot, so renaming one breaks
    // the scripts that use it. Level data arrives by these names too: no line of code or script
    // sets the label "start" that the first run expects.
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

// Outcome of one script. When parsing fails, run() is skipped and ok stays false, so a test that
// cares about the reason has to look at parsed and out.
struct ScenarioRun {
    bool parsed = false, ok = false;
    int passed = 0, failed = 0;
    std::string out;
};

// Parses the text under the name t.scn, which is why expected messages start with "t.scn:LINE:",
// and runs it if parsing succeeded. Without keepDir the data directory is temporary and removed at
// both ends. With keepDir the caller owns it: nothing is cleared before or after, so the caller
// can inspect what the run left behind.
ScenarioRun runScenario(const std::string& text, const fs::path& keepDir = {}) {
    // Has to come before run(), because the levels name this component type. It is repeated on
    // each call, so adding the same type again must be harmless.
    ComponentRegistry::global().add<ScenarioProbe>("ScenarioProbe");
    fs::path dir = keepDir.empty() ? fs::temp_directory_path() / ("ah_scn_" + std::to_string(::getpid())) : keepDir;
    if (keepDir.empty()) fs::remove_all(dir);
    fs::create_directories(dir);
    GameOptions o;
    o.dataDir = dir;
    std::ostringstream out;
    ScenarioRun r;
    {
        // The inner block destroys the runner before its data directory is removed below, and
        // before its output is collected.
        ScenarioRunner runner(o, out);
        r.parsed = runner.parse(text, "t.scn");
        if (r.parsed) r.ok = runner.run();
        r.passed = runner.passed();
        r.failed = runner.failed();
    }
    r.out = out.str();
    if (keepDir.empty()) fs::remove_all(dir);
    return r;
}

const std::string kLevel = std::string("level ") + AH_SOURCE_DIR + "/tests/fixtures/probe_level.json\n";
const std::string kInspectLevel = std::string("level ") + AH_SOURCE_DIR + "/tests/app/fixtures/inspect_level.json\n";

}  // namespace

TEST(Scenario, MalformedLinesAreErrorsWithTheirLineNumbers) {
    struct Case {
        const char* text;
        // Searched for anywhere in the output, so the start of a message is enough where the rest
        // doesn't matter.
        const char* message;
    } cases[] = {
        {"level 0\nfly away\n", "t.scn:2: unknown command 'fly'"},
        {"level 0\n\nexpect @A#B.c ==\n", "t.scn:3: 'expect' takes 3 argument(s)"},
        {"# comment\nlevel 0\nexpect-log \"unterminated\n", "t.scn:3: unterminated quoted text"},
        {"level 0\nseed 4\n", "t.scn:2: 'seed' must come before the first 'level'"},
        {"level 0\nset @A#B.c (1, 2\n", "t.scn:2: unclosed '('"},
        // Every value is checked before anything runs.
        {"level 0\nwait inf\n", "t.scn:2: expected seconds from 0 to 3600, found 'inf'"},
        {"level 0\nwait nan\n", "t.scn:2: expected seconds"},
        {"level 0\nwait 1e300\n", "t.scn:2: expected seconds"},
        {"level 0\nwait -1\n", "t.scn:2: expected seconds"},
        {"level 0\nwait 1.5x\n", "t.scn:2: expected seconds from 0 to 3600, found '1.5x'"},
        {"level 0\nframes 2.5\n", "t.scn:2: expected a whole number from 0 to 216000, found '2.5'"},
        {"level 0\nframes 99999999999\n", "t.scn:2: expected a whole number"},
        {"level 0\nwait-until @A#B.c > 1 within 0.5s\n", "t.scn:2: expected seconds from 0 to 3600, found '0.5s'"},
        {"level 0\nwait-until @A#B.c > 1 after 2\n", "t.scn:2: expected \"within SECONDS\" at the end"},
        {"level 0\nset @A#B.c (1, 2, x)\n", "t.scn:2: bad number 'x' in (1, 2, x)"},
        {"level 0\nexpect @A#B.c == 1e400\n", "t.scn:2: not a value: '1e400'"},
        {"level 0\nexpect @A#B.c =~ 1\n", "t.scn:2: unknown comparison '=~'"},
        {"level 0\nexpect @A.colour == 1\n", "t.scn:2: expected \"@Path#Type.member\" or \"@Path.property\""},
        {"level 0\nexpect @A.position. == 1\n", "t.scn:2: empty selector"},
        {"level 0\nexpect-active @A maybe\n", "t.scn:2: expect-active takes true or false"},
        {"level 0\nexpect-scene 1.5\n", "t.scn:2: expected a whole number"},
        {"level 0\nrotate @A (1, 2)\n", "t.scn:2: expected (x, y, z) or three numbers"},
        {"level 0\nexpect-count Animator == -1\n", "t.scn:2: expected a whole number"},
        {"level 0\nexpect-count Animator on == 1\n", "t.scn:2: expected \"expect-count TYPE [active] OP N\""},
        {"level 0\nexpect-store volume < \"loud\"\n", "t.scn:2: text and none compare only with == and !="},
        {"level 0\nexpect-render fogColour == 1\n", "t.scn:2: no render setting 'fogColour'"},
        {"level 0\nexpect-event progress count\n", "t.scn:2: expected name=value"},
        {"level 0\nteleport @player 1 2\n", "t.scn:2: teleport takes @Path X Y Z"},
        {"level 0\ngo-to @A within forever\n", "t.scn:2: expected seconds"},
        {"level 0\ntouch 0 move 1 2 3\n", "t.scn:2: touch takes FINGER"},
        {"level 0\npress jump\n", "t.scn:2: press takes use, pickup"},
        {"seed 1.5\n", "t.scn:1: expected a whole number"},
        {"store volume loud\n", "t.scn:1: not a value: 'loud'"},
        {"level -1\n", "t.scn:1: expected a whole number from 0 to 1000"},
        // Commands that act on the world come after a level.
        {"frames 2\nlevel 0\n", "t.scn:1: 'frames' needs a level: put a 'level' line before it"},
        {"expect @A#B.c == 1\n", "t.scn:1: 'expect' needs a level"},
    };
    for (const auto& c : cases) {
        ScenarioRun r = runScenario(c.text);
        EXPECT_FALSE(r.parsed) << c.text;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// Frames run at 60 a second: 3 frames and then 1.0 second give 3 + 60 = 63 updates. The set, call
// and expect lines advance no frame. wait-until tests its condition frame by frame and stops at
// the first match, so updates is exactly 100 after 37 more frames, well inside the 120 that 2
// seconds allow. Since level is a float, comparing it with 0.55 has to tolerate float rounding.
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

// A failure is counted and the next line still runs. A wait-until that times out has still spent
// its time: 2 frames plus 0.5 second, or 30 frames, leaves updates at 32, the one expectation that
// passes. An object that can't be found is a failure too and doesn't abort the run.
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

TEST(Scenario, AScenarioPathThatIsNotAFileIsRefused) {
    fs::path dir = fs::temp_directory_path() / ("ah_scn_path_" + std::to_string(::getpid()));
    // mkfifo fails if the name already exists, so leftovers have to go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path fifo = dir / "pipe.scn";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading would block until a writer came, and /dev/zero has no end, so a
    // runner that simply opened and read its path would hang here.
    for (const fs::path& p : {dir, fifo, fs::path("/dev/zero"), dir / "missing.scn"}) {
        std::ostringstream out;
        GameOptions o;
        o.dataDir = dir;
        ScenarioRunner runner(o, out);
        EXPECT_FALSE(runner.parseFile(p)) << p;  // returns at once: a FIFO is never opened
        // The message carries the path without a line number, as no line was read, and the totals
        // of a run must not appear.
        EXPECT_NE(out.str().find(p.string() + ": "), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("passed"), std::string::npos) << out.str();
    }
    fs::remove_all(dir);
}

// A vector component can be picked by name or by index, so .2 is z. rotate takes both notations
// and replaces the rotation: after 150 degrees about y, the second one leaves exactly (10, 0, 0).
// expect-count includes inactive components unless "active" is given, hence 2 against 1. The last
// two lines fail on purpose.
TEST(Scenario, VectorComponentsRotationCountsAndRenderSettings) {
    ScenarioRun r = runScenario(kInspectLevel + R"(
teleport @Probe 1 2 3
expect @Probe.position.y == 2
expect @Probe.position.2 == 3
rotate @Probe (0, 150, 0)
expect @Probe.eulerAngles.y > 149
expect @Probe.eulerAngles.y < 151
rotate @Probe 10 0 0
expect @Probe.localEulerAngles == (10, 0, 0)
expect-count ScenarioProbe == 2
expect-count ScenarioProbe active == 1
expect-count Animator >= 1
expect-render fog == true
expect-render fogMode == 1
expect-render fogDensity == 0.03
expect-render fogColor.b > 0
expect @Probe.position.w == 0
expect-count ScenarioProbe == 3
)");
    EXPECT_EQ(r.failed, 2) << r.out;
    EXPECT_NE(r.out.find("t.scn:18: expectation failed: no component 'w' in ["), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("t.scn:19: expectation failed: actual 2"), std::string::npos) << r.out;
}

// A trigger reads true until the animator consumes it; two frames later the state is "Opening" and
// Open is false again. An unknown parameter such as Jump is a failure and doesn't read as false.
// UnPause counts as a new start from the place where the sound was held: about 0.5 second, since
// the half second spent paused adds nothing. Play starts again from 0.
TEST(Scenario, AnimatorStateParametersAndSoundStarts) {
    ScenarioRun r = runScenario(kInspectLevel + R"(
expect @Door#Animator.state == "Closed"
expect @Door#Animator.parameters.Open == false
expect @Door#Animator.parameters.Speed == 0
call @Door#Animator.SetFloat "Speed" 2.5
call @Door#Animator.SetTrigger "Open"
expect @Door#Animator.parameters.Open == true
expect @Door#Animator.parameters.Speed == 2.5
frames 2
expect @Door#Animator.state == "Opening"
expect @Door#Animator.parameters.Open == false
expect @Door#Animator.parameters.Jump == false
expect @Radio#AudioSource.startCount == 1
expect @Radio#AudioSource.startedFrom == 0
wait 0.5
call @Radio#AudioSource.Pause
wait 0.5
call @Radio#AudioSource.UnPause
expect @Radio#AudioSource.startCount == 2
expect @Radio#AudioSource.startedFrom > 0.45
expect @Radio#AudioSource.startedFrom < 0.55
call @Radio#AudioSource.Play
expect @Radio#AudioSource.startCount == 3
expect @Radio#AudioSource.startedFrom == 0
)");
    EXPECT_EQ(r.failed, 1) << r.out;
    EXPECT_NE(r.out.find("t.scn:13: expectation failed: no 'Jump' in {"), std::string::npos) << r.out;
}

TEST(Scenario, StoreValuesSurviveARestartOnTheSameDataDirectory) {
    fs::path dir = fs::temp_directory_path() / ("ah_scn_restart_" + std::to_string(::getpid()));
    // runScenario doesn't clear a directory it is handed, so old stored values would leak into
    // this run.
    fs::remove_all(dir);
    ScenarioRun r = runScenario(R"(store volume 0.25
store name "Ann"
)" + kLevel + R"(
expect-store volume == 0.25
expect-store volume < 0.3
expect-store name == "Ann"
expect-store missing == none
expect-store name != none
restart
expect-scene 0
expect-store volume == 0.25
expect-store name == "Ann"
expect-store name == "Bob"
)", dir);
    EXPECT_EQ(r.failed, 1) << r.out;
    EXPECT_NE(r.out.find("t.scn:14: expectation failed: actual \"Ann\""), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));
    fs::remove_all(dir);
}

TEST(Scenario, IncludedFilesRunInPlaceAndNameTheirOwnLines) {
    // This test drives the runner directly and skips runScenario, so it has to register the probe
    // itself.
    ComponentRegistry::global().add<ScenarioProbe>("ScenarioProbe");
    fs::path dir = fs::temp_directory_path() / ("ah_scn_include_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "parts");
    auto write = [&](const fs::path& p, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a runner reads it.
        std::ofstream(p) << text;
    };
    // An include path is relative to the file that contains it: more.scn is found in parts, beside
    // steps.scn. In main.scn, 2 frames run and the check for 99 fails, then 1 more frame makes
    // updates 3, which passes once in more.scn and once back in main.scn. That gives 2 passed, 1
    // failed.
    write(dir / "parts" / "steps.scn", "frames 2\n# a comment\nexpect @Probe#ScenarioProbe.updates == 99\ninclude more.scn\n");
    write(dir / "parts" / "more.scn", "frames 1\nexpect @Probe#ScenarioProbe.updates == 3\n");
    write(dir / "main.scn", kLevel + "include parts/steps.scn\nexpect @Probe#ScenarioProbe.updates == 3\n");
    // A file that includes itself is stopped by the nesting limit while parsing, so it ends with
    // an error and not in endless recursion.
    write(dir / "self.scn", "include self.scn\n");
    // Two faults on consecutive lines, both expected in the output: parsing goes on after the
    // first error.
    write(dir / "bad.scn", kLevel + "include parts/nothing.scn\ninclude\n");
    write(dir / "parts" / "typo.scn", "frames x\n");
    write(dir / "typo.scn", kLevel + "include parts/typo.scn\n");
    // Keeps the runner's data in its own subdirectory, apart from the scripts, and calls run()
    // only if parsing succeeded.
    auto run = [&](const fs::path& p, bool& parsed, bool& ok) {
        std::ostringstream out;
        GameOptions o;
        o.dataDir = dir / "data";
        ScenarioRunner runner(o, out);
        parsed = runner.parseFile(p);
        ok = parsed && runner.run();
        return out.str();
    };
    bool parsed = false, ok = false;
    std::string out = run(dir / "main.scn", parsed, ok);
    EXPECT_TRUE(parsed) << out;
    EXPECT_FALSE(ok) << out;
    // The failure names the included file and its own line; the lines after the include run in order.
    EXPECT_NE(out.find((dir / "parts" / "steps.scn").string() + ":3: expectation failed: actual 2"), std::string::npos) << out;
    EXPECT_NE(out.find("2 passed, 1 failed"), std::string::npos) << out;
    out = run(dir / "self.scn", parsed, ok);
    EXPECT_FALSE(parsed);
    EXPECT_NE(out.find("nested more than 8 deep"), std::string::npos) << out;
    out = run(dir / "bad.scn", parsed, ok);
    EXPECT_FALSE(parsed);
    EXPECT_NE(out.find("bad.scn:2: cannot include"), std::string::npos) << out;
    EXPECT_NE(out.find("bad.scn:3: 'include' takes one file path"), std::string::npos) << out;
    out = run(dir / "typo.scn", parsed, ok);
    EXPECT_FALSE(parsed);
    // A parse error inside an included file is reported under that file's name and line, not at
    // the include line in typo.scn above it.
    EXPECT_NE(out.find((dir / "parts" / "typo.scn").string() + ":1: "), std::string::npos) << out;
    fs::remove_all(dir);
}
