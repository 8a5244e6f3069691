// Scenarios: a text file that drives the real game and checks it
// (docs/scenario-format.md). One command a line, '#' starts a comment.
//
// The whole file is parsed before anything runs: a malformed line is an error
// with its line number. Then commands run in order; every failed expectation
// is printed as "FILE:LINE: ..." and the run goes on. The result is a pass
// only when every expectation held.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/game.h"
#include "platform/fields/field.h"

namespace ah {

struct ScenarioLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;  // tokens: words, "quoted text", (x, y, z) kept whole
    std::string text;               // the line as written
    std::string file;               // the included file it came from ("": the scenario itself)
};

class ScenarioRunner;
struct ScenarioBuiltins;
using ScenarioCommand = std::function<bool(ScenarioRunner&, const ScenarioLine&)>;
// Checks a line's values when the file is parsed; false with `error` set.
using ScenarioCheck = std::function<bool(const ScenarioLine&, std::string& error)>;

struct ScenarioCommandSpec {
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
    bool beforeLevel = false;  // may only come before the first `level`
    ScenarioCommand run;
    ScenarioCheck check = {};  // parse-time check of the values (none: only the count is checked)
    bool needsLevel = true;    // runs against a loaded level: refused before the first `level` or `restart`
};

// The longest simulated time one line may ask for, and the most frames: an
// hour of play at 60 frames a second, already many minutes of wall clock.
constexpr double kScenarioMaxSeconds = 3600;
constexpr long kScenarioMaxFrames = 216000;

// Parse-time value checks the commands share (errors name the token).
// A finite number, written whole ("1.5", not "1.5x").
bool scenarioNumber(const std::string& token, double& out);
// Seconds: finite, 0..kScenarioMaxSeconds.
bool scenarioSeconds(const std::string& token, double& out, std::string& error);
// A whole count: 0..max.
bool scenarioCount(const std::string& token, long max, long& out, std::string& error);
// "@Path" (an object reference without a member).
bool scenarioObjectRef(const std::string& token, std::string& error);
// "within S" from args[from] (nothing there is fine).
bool scenarioWithin(const ScenarioLine& line, size_t from, std::string& error);
// The seconds of a checked "within S", or `fallback` when the line has none.
double scenarioWithinSeconds(const ScenarioLine& line, size_t from, double fallback);
// A comparison: == != < <= > >=.
bool scenarioOp(const std::string& token, std::string& error);
// Follows dotted selectors ("y", "Open", "fogColor.r") into a read value:
// x/y/z/w, r/g/b/a or an index pick from an array, a name from an object.
bool scenarioSelect(Json& value, const std::string& selectors, std::string& error);

class ScenarioRunner {
public:
    ScenarioRunner(GameOptions options, std::ostream& out);

    // Commands beyond the built-in ones (the input, button and menu commands
    // of the gameplay layers).
    static void addCommand(const std::string& name, ScenarioCommandSpec spec);
    // Runs before every frame a scenario advances (a player's reflexes that
    // hold whatever the command: answering the teacher).
    static void addFrameHook(std::function<void(ScenarioRunner&)> hook);

    // Parses `text` (named `file` in messages). False with errors printed when
    // a line is malformed.
    bool parse(const std::string& text, const std::string& file);
    // Reads a scenario file: a regular file of at most kMaxFileBytes.
    bool parseFile(const std::filesystem::path& file);
    static constexpr size_t kMaxFileBytes = 4u << 20;
    // How deep `include` may nest (a file that includes itself stops here).
    static constexpr int kMaxIncludeDepth = 8;
    // Runs the parsed scenario. Returns true when every expectation held.
    bool run();

    int passed() const { return m_passed; }
    bool hasGame() const { return m_game != nullptr; }
    int failed() const { return m_failed; }

    // For commands.
    Game& game();
    World& world() { return game().world(); }
    void fail(const ScenarioLine& line, const std::string& message);
    void pass() { ++m_passed; }
    // Prints "FILE:LINE: message" for a line that reports rather than checks.
    void note(const ScenarioLine& line, const std::string& message);
    // Turns a value token into JSON: numbers (finite), true/false, "text",
    // (x, y, z), none, @refs (kept as text).
    static bool parseValue(const std::string& token, Json& out, std::string& error);
    // Checks that `ref` is "@Path#Type.member" or "@Path.property", with an
    // optional selector path after it (".y", ".Open"); false with error.
    static bool checkMemberRef(const std::string& ref, std::string& error);
    // Reads "@Path#Type.field" or "@Path.property" into JSON, then follows
    // the selectors: x/y/z/w (or r/g/b/a, or an index) pick from a vector,
    // a name from an object. False with error when it cannot.
    bool readMember(const std::string& ref, Json& out, std::string& error);
    bool compare(const Json& actual, const std::string& op, const Json& expected) const;
    // Advances one frame of the game.
    void frame();
    // Ends the game (flushing its store) and starts a new one on the same
    // data directory, as a restart of the program would, loading its first
    // scene. The analytics cursor starts over; the log stays.
    bool restart();

private:
    void ensureGame();
    bool parseInto(const std::string& text, const std::string& file, int depth, bool& sawLevel);
    bool runLine(const ScenarioLine& line);

    GameOptions m_options;
    std::ostream& m_out;
    std::string m_file;
    std::vector<ScenarioLine> m_lines;
    std::unique_ptr<Game> m_game;
    std::vector<std::pair<std::string, Json>> m_presetStore;
    bool m_levelLoaded = false;
    int m_passed = 0;
    int m_failed = 0;
    size_t m_eventCursor = 0;
    // Each distinct log line once: expect-log asks whether a line was there,
    // and a diagnostic written every physics step would otherwise pile up
    // over a long run (the soak's hours).
    std::unordered_set<std::string> m_log;
    int m_logSink = 0;

    friend struct ScenarioBuiltins;
};

// Installs the built-in commands (docs/scenario-format.md), one family at a
// time. Called by the runner's constructor.
void registerBuiltinScenarioCommands();

// Splits a line into tokens: "quoted text" and (x, y, z) stay whole.
bool tokenizeScenarioLine(const std::string& line, std::vector<std::string>& out, std::string& error);

}  // namespace ah
