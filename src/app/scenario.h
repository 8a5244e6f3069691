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
#include <vector>

#include "app/game.h"
#include "platform/fields/field.h"

namespace ah {

struct ScenarioLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;  // tokens: words, "quoted text", (x, y, z) kept whole
    std::string text;               // the line as written
};

class ScenarioRunner;
void registerBuiltinScenarioCommands();
using ScenarioCommand = std::function<bool(ScenarioRunner&, const ScenarioLine&)>;

struct ScenarioCommandSpec {
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
    bool beforeLevel = false;  // may only come before the first `level`
    ScenarioCommand run;
};

class ScenarioRunner {
public:
    ScenarioRunner(GameOptions options, std::ostream& out);

    // Commands beyond the built-in ones (the input, button and menu commands
    // of the gameplay layers).
    static void addCommand(const std::string& name, ScenarioCommandSpec spec);

    // Parses `text` (named `file` in messages). False with errors printed when
    // a line is malformed.
    bool parse(const std::string& text, const std::string& file);
    bool parseFile(const std::filesystem::path& file);
    // Runs the parsed scenario. Returns true when every expectation held.
    bool run();

    int passed() const { return m_passed; }
    int failed() const { return m_failed; }

    // For commands.
    Game& game();
    World& world() { return game().world(); }
    void fail(const ScenarioLine& line, const std::string& message);
    void pass() { ++m_passed; }
    // Turns a value token into JSON: numbers, true/false, "text", (x, y, z),
    // none, @refs (kept as text).
    static bool parseValue(const std::string& token, Json& out, std::string& error);
    // Reads "@Path#Type.field" into JSON; false with error when it cannot.
    bool readMember(const std::string& ref, Json& out, std::string& error);
    bool compare(const Json& actual, const std::string& op, const Json& expected) const;
    // Advances one frame of the game.
    void frame();

private:
    void ensureGame();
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
    std::vector<std::string> m_log;
    int m_logSink = 0;

    friend void registerBuiltinScenarioCommands();
};

// Installs the built-in commands (seed, store, level, wait, frames, call, set,
// expect, wait-until, expect-active, expect-scene, expect-log, expect-event,
// expect-no-event). Called by the runner's constructor.
void registerBuiltinScenarioCommands();

// Splits a line into tokens: "quoted text" and (x, y, z) stay whole.
bool tokenizeScenarioLine(const std::string& line, std::vector<std::string>& out, std::string& error);

}  // namespace ah
