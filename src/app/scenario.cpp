/*
 * Turns scenario text into checked command lines and runs them in order against a game. Parsing
 * splits each line into tokens, looks its command up in a process-wide table and has the command's
 * spec check the arguments, so faults are printed with file and line before anything runs. Running
 * hands the runner itself to each spec's run function, which uses it to reach the game, read
 * members by reference, compare values and count results. The game is built on first need, so
 * store presets count only if they are set before that moment.
 */
#include "app/scenario.h"

#include "app/commands/commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>

#include "interfaces/button_status.h"
#include "platform/core/checked_read.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/store/key_value_store.h"

namespace ah {

namespace {

// A static inside the function is built on the first call, so commands can be added from any place
// at any time, start-up included.
std::map<std::string, ScenarioCommandSpec>& commands() {
    static std::map<std::string, ScenarioCommandSpec> c;
    return c;
}

// Blank text gives an empty string. '\r' counts as blank, so lines of a file with CRLF endings are
// quoted cleanly in messages.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The properties every object has, read without a component.
const std::vector<std::string> kObjectProperties = {
    "active", "activeInHierarchy", "layer", "tag", "position", "localPosition", "eulerAngles", "localEulerAngles",
    "localScale"};

// "@Path#Type.member.sel..." or "@Path.property.sel...", split. The path may
// hold dots of its own, so without a component the member is the first
// known property after the last '/'.
struct SplitRef {
    // "@Room/Door#Lock.state.x" gives path "Room/Door", component "Lock", member "state" and the
    // selector "x". An empty component marks one of the object properties above.
    std::string path, component, member;
    std::vector<std::string> selectors;
};

// Appends the pieces of "a.0.x" as "a", "0", "x". No empty piece ever gets into the list, and
// select() relies on that.
bool splitSelectors(std::string_view text, std::vector<std::string>& out, std::string& error) {
    if (text.empty()) {
        error = "empty selector";
        return false;
    }
    while (!text.empty()) {
        size_t dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        if (part.empty()) {
            error = "empty selector";
            return false;
        }
        out.emplace_back(part);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
        // The loop would simply end on an empty rest, so a trailing dot as in "x." has to be
        // caught here.
        if (text.empty()) {
            error = "empty selector";
            return false;
        }
    }
    return true;
}

// Checks only the form of a reference, without a game. The first '#' decides between the two
// forms; an object path with a '#' in its name therefore cannot be written.
bool splitRef(const std::string& ref, SplitRef& out, std::string& error) {
    out = {};
    if (ref.size() < 2 || ref[0] != '@') {
        error = "expected a reference starting with '@', found \"" + ref + "\"";
        return false;
    }
    std::string_view text(ref);
    text.remove_prefix(1);
    size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        out.path = std::string(text.substr(0, hash));
        std::string_view rest = text.substr(hash + 1);
        size_t dot = rest.find('.');
        // Refuses "Type" without a member, ".member" without a type, and "Type." with nothing
        // after the dot.
        if (out.path.empty() || dot == std::string_view::npos || dot == 0 || dot + 1 >= rest.size()) {
            error = "expected \"@Path#Type.member\", found \"" + ref + "\"";
            return false;
        }
        out.component = std::string(rest.substr(0, dot));
        rest.remove_prefix(dot + 1);
        size_t next = rest.find('.');
        out.member = std::string(rest.substr(0, next));
        if (out.member.empty()) {
            error = "expected \"@Path#Type.member\", found \"" + ref + "\"";
            return false;
        }
        if (next != std::string_view::npos && !splitSelectors(rest.substr(next + 1), out.selectors, error)) {
            error += " in \"" + ref + "\"";
            return false;
        }
        return true;
    }
    size_t slash = text.rfind('/');
    // Dots before the last '/' are never looked at. In "@Room/Door.001.position.x" the word after
    // the first dot, "001", is no property and is passed over; "position" is one, so the path is
    // "Room/Door.001" and the selector is "x".
    size_t from = slash == std::string_view::npos ? 0 : slash + 1;
    for (size_t dot = text.find('.', from); dot != std::string_view::npos; dot = text.find('.', dot + 1)) {
        std::string_view after = text.substr(dot + 1);
        std::string_view word = after.substr(0, after.find('.'));
        if (std::find(kObjectProperties.begin(), kObjectProperties.end(), word) == kObjectProperties.end()) continue;
        out.path = std::string(text.substr(0, dot));
        out.member = std::string(word);
        // "@.position" names no object and falls through to the general message below.
        if (out.path.empty()) break;
        // More text after the word means that a dot follows it, so "position." reaches
        // splitSelectors with empty text and is refused there.
        if (after.size() > word.size() && !splitSelectors(after.substr(word.size() + 1), out.selectors, error)) {
            error += " in \"" + ref + "\"";
            return false;
        }
        return true;
    }
    error = "expected \"@Path#Type.member\" or \"@Path.property\" (" +
            [] {
                std::string s;
                for (auto& p : kObjectProperties) s += (s.empty() ? "" : ", ") + p;
                return s;
            }() +
            "), found \"" + ref + "\"";
    return false;
}

// One selector into a read value: a vector's x/y/z/w (r/g/b/a, or an index),
// an object's key.
bool select(Json& value, const std::string& sel, std::string& error) {
    if (value.is_array()) {
        static const std::string xyzw = "xyzw", rgba = "rgba";
        // npos stands for "no match". On (4, 5, 6) the selectors "y", "g" and "1" all pick 5. The
        // limit of eight digits keeps stoul in range, and an empty selector, which all_of would
        // let through and stoul would throw on, is already refused by splitSelectors.
        size_t i = std::string::npos;
        if (sel.size() == 1 && xyzw.find(sel[0]) != std::string::npos) i = xyzw.find(sel[0]);
        else if (sel.size() == 1 && rgba.find(sel[0]) != std::string::npos) i = rgba.find(sel[0]);
        else if (std::all_of(sel.begin(), sel.end(), [](char c) { return c >= '0' && c <= '9'; }) && sel.size() < 9)
            i = std::stoul(sel);
        if (i == std::string::npos || i >= value.size()) {
            error = "no component '" + sel + "' in " + value.dump();
            return false;
        }
        // The element lives inside the value it is about to replace, so it is copied out first.
        Json picked = value[i];
        value = std::move(picked);
        return true;
    }
    if (value.is_object()) {
        auto it = value.find(sel);
        if (it == value.end()) {
            error = "no '" + sel + "' in " + value.dump();
            return false;
        }
        Json picked = *it;
        value = std::move(picked);
        return true;
    }
    error = "cannot pick '" + sel + "' from " + value.dump();
    return false;
}

}  // namespace

// Each selector works on the result of the one before: "pos.y" on {"pos": [1, 2]} goes to [1, 2]
// and then to 2. A malformed chain leaves the value untouched, but a selector that fails midway
// leaves it at the last step reached.
bool scenarioSelect(Json& value, const std::string& selectors, std::string& error) {
    std::vector<std::string> parts;
    if (!splitSelectors(selectors, parts, error)) return false;
    for (const auto& sel : parts)
        if (!select(value, sel, error)) return false;
    return true;
}

// --- shared value checks ---------------------------------------------------------

bool scenarioNumber(const std::string& t, double& out) {
    // strtod skips leading blanks by itself, so they are refused beforehand. It also sets errno
    // only on a fault, hence the reset. The final test wants the whole text used up and drops
    // "1e999" (out of range) as well as "inf" and "nan", which strtod reads as numbers. The output
    // may be written even when the answer is false.
    if (t.empty() || std::isspace(static_cast<unsigned char>(t[0]))) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && errno != ERANGE && std::isfinite(out);
}

// Both ends of the range are allowed.
bool scenarioSeconds(const std::string& t, double& out, std::string& error) {
    if (!scenarioNumber(t, out) || out < 0 || out > kScenarioMaxSeconds) {
        std::ostringstream m;
        m << "expected seconds from 0 to " << kScenarioMaxSeconds << ", found '" << t << "'";
        error = m.str();
        return false;
    }
    return true;
}

// Stricter than scenarioNumber: "1e3" and "5.0" have whole values, but the digits-only test
// refuses them, as it does a sign. The output is written only on success.
bool scenarioCount(const std::string& t, long max, long& out, std::string& error) {
    double d;
    if (!scenarioNumber(t, d) || d < 0 || d > static_cast<double>(max) || d != std::floor(d) ||
        t.find_first_not_of("0123456789") != std::string::npos) {
        error = "expected a whole number from 0 to " + std::to_string(max) + ", found '" + t + "'";
        return false;
    }
    out = static_cast<long>(d);
    return true;
}

// A '#' is refused so that a component reference is not taken for an object; a lone "@" is refused
// as well.
bool scenarioObjectRef(const std::string& t, std::string& error) {
    if (t.size() < 2 || t[0] != '@' || t.find('#') != std::string::npos) {
        error = "expected an object reference \"@Path\", found '" + t + "'";
        return false;
    }
    return true;
}

// `from` is the index where the optional ending would start. With from = 3, three arguments pass
// as they are, and five pass if the fourth is "within" and the fifth a valid number of seconds.
bool scenarioWithin(const ScenarioLine& l, size_t from, std::string& error) {
    if (l.args.size() <= from) return true;
    if (l.args.size() != from + 2 || l.args[from] != "within") {
        error = "expected \"within SECONDS\" at the end";
        return false;
    }
    double s;
    return scenarioSeconds(l.args[from + 1], s, error);
}

// Reads the ending that scenarioWithin accepts. The range is not tested again here, so a line
// should have passed that check first.
double scenarioWithinSeconds(const ScenarioLine& l, size_t from, double fallback) {
    double s;
    if (l.args.size() == from + 2 && l.args[from] == "within" && scenarioNumber(l.args[from + 1], s)) return s;
    return fallback;
}

// These are the operators compare() knows. A new one must be added in both places, because
// compare() answers false for an operator it does not know.
bool scenarioOp(const std::string& t, std::string& error) {
    static const std::vector<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};
    if (std::find(ops.begin(), ops.end(), t) != ops.end()) return true;
    error = "unknown comparison '" + t + "' (== != < <= > >=)";
    return false;
}

// --- parsing -------------------------------------------------------------------------

bool tokenizeScenarioLine(const std::string& line, std::vector<std::string>& out, std::string& error) {
    // Quoted text and parentheses keep their delimiters in the token, which is how parseValue
    // later tells the text "5" from the number 5.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A '#' starts a comment only where a token would begin; inside a word, as in
        // "@Path#Type.member", it is an ordinary character.
        if (c == '#') break;  // comment
        if (c == '"') {
            std::string tok = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    tok += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                tok += line[i++];
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
            out.push_back(tok + "\"");
            continue;
        }
        // Taken whole up to the first ')', blanks included, so "(1, 2, 3)" is one argument. Nested
        // parentheses are not supported.
        if (c == '(') {
            size_t close = line.find(')', i);
            if (close == std::string::npos) {
                error = "unclosed '('";
                return false;
            }
            out.push_back(line.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        out.push_back(line.substr(start, i - start));
    }
    return true;
}

// The command table has to be filled before parse() looks names up in it.
ScenarioRunner::ScenarioRunner(GameOptions options, std::ostream& out) : m_options(std::move(options)), m_out(out) {
    registerBuiltinScenarioCommands();
    registerGameScenarioCommands();
}

// A second command under the same name replaces the first.
void ScenarioRunner::addCommand(const std::string& name, ScenarioCommandSpec spec) { commands()[name] = std::move(spec); }

bool ScenarioRunner::parseFile(const std::filesystem::path& file) {
    std::string text;
    if (ReadResult read = readContentFile(file, kMaxFileBytes, text); !read) {
        m_out << file.string() << ": cannot open scenario: the file " << read.error << "\n";
        return false;
    }
    return parse(text, file.string());
}

// Drops the lines of an earlier parse. Lines that passed their checks are kept even when the
// answer is false, so the caller must look at the result before running.
bool ScenarioRunner::parse(const std::string& text, const std::string& file) {
    m_file = file;
    m_lines.clear();
    bool sawLevel = false;
    return parseInto(text, file, 0, sawLevel);
}

// A faulty line is reported and skipped rather than ending the parse, so one pass shows the faults
// of the whole file and its includes.
bool ScenarioRunner::parseInto(const std::string& text, const std::string& file, int depth, bool& sawLevel) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool ok = true;
    auto error = [&](const std::string& message) {
        m_out << file << ":" << number << ": " << message << "\n";
        ok = false;
    };
    while (std::getline(in, raw)) {
        ++number;
        std::vector<std::string> tokens;
        std::string err;
        if (!tokenizeScenarioLine(raw, tokens, err)) {
            error(err);
            continue;
        }
        if (tokens.empty()) continue;
        if (tokens[0] == "include") {
            // The included file's lines take this line's place; its path is
            // relative to the file that names it.
            if (tokens.size() != 2 || tokens[1].empty() || tokens[1].front() == '"') {
                error("'include' takes one file path: " + trim(raw));
                continue;
            }
            // The top file has depth 0. This limit is what ends the recursion when a file includes
            // itself.
            if (depth >= kMaxIncludeDepth) {
                error("'include' nested more than " + std::to_string(kMaxIncludeDepth) +
                      " deep (does a file include itself?): " + trim(raw));
                continue;
            }
            std::filesystem::path target = std::filesystem::path(file).parent_path() / tokens[1];
            std::string included;
            if (ReadResult read = readContentFile(target, kMaxFileBytes, included); !read) {
                error("cannot include " + target.string() + ": the file " + read.error);
                continue;
            }
            // sawLevel is shared by reference, so a 'level' inside the included file also serves
            // the lines that follow the include.
            if (!parseInto(included, target.string(), depth + 1, sawLevel)) ok = false;
            continue;
        }
        ScenarioLine line{number, tokens[0], {tokens.begin() + 1, tokens.end()}, trim(raw), {}};
        // Stays empty for lines of the top file; fail() and note() then print m_file instead.
        if (depth > 0) line.file = file;
        auto it = commands().find(line.command);
        if (it == commands().end()) {
            error("unknown command '" + line.command + "'");
            continue;
        }
        const auto& spec = it->second;
        int n = static_cast<int>(line.args.size());
        // A negative maxArgs means there is no upper limit.
        if (n < spec.minArgs || (spec.maxArgs >= 0 && n > spec.maxArgs)) {
            error("'" + line.command + "' takes " +
                  (spec.minArgs == spec.maxArgs
                       ? std::to_string(spec.minArgs)
                       : std::to_string(spec.minArgs) + "-" +
                             (spec.maxArgs < 0 ? std::string("any") : std::to_string(spec.maxArgs))) +
                  " argument(s), found " + std::to_string(n) + ": " + line.text);
            continue;
        }
        if (spec.beforeLevel && sawLevel) {
            error("'" + line.command + "' must come before the first 'level'");
            continue;
        }
        if (spec.needsLevel && !sawLevel) {
            error("'" + line.command + "' needs a level: put a 'level' line before it");
            continue;
        }
        if (spec.check && !spec.check(line, err)) {
            error(err + ": " + line.text);
            continue;
        }
        // Set only after the line has passed its own checks, so a faulty 'level' does not count
        // and later lines that need one are reported too. 'restart' counts because it loads the
        // first scene.
        if (line.command == "level" || line.command == "restart") sawLevel = true;
        m_lines.push_back(std::move(line));
    }
    return ok;
}

// --- running -------------------------------------------------------------------------

Game& ScenarioRunner::game() {
    // The reference is good only until restart() replaces the game; fetch it again after that.
    ensureGame();
    return *m_game;
}

void ScenarioRunner::ensureGame() {
    if (m_game) return;
    // Preset store entries are written before the game opens its store, so
    // that every component sees them from its first Awake.
    {
        // The inner block destroys this store before the game is built on the same data directory.
        // Presets that are not strings are stored as floats.
        KeyValueStore store(m_options.dataDir);
        for (auto& [k, v] : m_presetStore) {
            if (v.is_string()) store.setString(k, v.get<std::string>());
            else store.setFloat(k, v.get<float>());
        }
        store.flush();
    }
    m_game = std::make_unique<Game>(m_options);
    if (!m_game->start()) m_out << m_file << ": the game failed to start\n";
}

bool ScenarioRunner::restart() {
    // Makes sure the presets have been written even when this is the first command to need a game.
    // They are not written again below, so the new game starts from what the old one left in the
    // store.
    ensureGame();
    // Assigning the new game alone would build it while the old one still existed, before the old
    // one's store was flushed.
    m_game.reset();  // flushes the store, as quitting does
    // What a new process starts without: the flags the buttons keep process-wide.
    ButtonStatus::buttonStatus = false;
    ButtonStatus::buttonStatusHiding = false;
    m_eventCursor = 0;
    m_game = std::make_unique<Game>(m_options);
    if (!m_game->start()) {
        m_out << m_file << ": the game failed to start again\n";
        return false;
    }
    return m_game->loadFirstScene();
}

// Counts the failure but does not stop the run; run() turns the count into its result.
void ScenarioRunner::fail(const ScenarioLine& line, const std::string& message) {
    ++m_failed;
    m_out << (line.file.empty() ? m_file : line.file) << ":" << line.number << ": " << message << "  [" << line.text
          << "]\n";
}

// Reports without counting. std::endl flushes, so the message is visible while the run goes on.
void ScenarioRunner::note(const ScenarioLine& line, const std::string& message) {
    m_out << (line.file.empty() ? m_file : line.file) << ":" << line.number << ": " << message << std::endl;
}

namespace {
// Shared by all runners and never emptied, so whatever a hook captures must live as long as frames
// are run.
std::vector<std::function<void(ScenarioRunner&)>>& frameHooks() {
    static std::vector<std::function<void(ScenarioRunner&)>> hooks;
    return hooks;
}
}  // namespace

void ScenarioRunner::addFrameHook(std::function<void(ScenarioRunner&)> hook) {
    frameHooks().push_back(std::move(hook));
}

void ScenarioRunner::frame() {
    // A hook that advances frames itself does not run again inside them.
    static bool inHook = false;
    if (!inHook) {
        inHook = true;
        // Hooks run before the world's frame. One must not add another hook from here, since
        // growing the vector would invalidate this loop.
        for (auto& h : frameHooks()) h(*this);
        inHook = false;
    }
    world().frame();
}

// Expects a token as tokenizeScenarioLine leaves it, with escapes already resolved. A bare @A
// stays text with its '@', so it gives the same value as "@A" in quotes.
bool ScenarioRunner::parseValue(const std::string& t, Json& out, std::string& error) {
    double d;
    if (t == "true" || t == "false") out = (t == "true");
    else if (t == "none") out = nullptr;
    else if (scenarioNumber(t, d)) out = d;
    else if (t.size() >= 2 && t.front() == '"' && t.back() == '"') out = t.substr(1, t.size() - 2);
    else if (!t.empty() && t.front() == '@') out = t;
    else if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        out = Json::array();
        std::stringstream ss(t.substr(1, t.size() - 2));
        std::string part;
        while (std::getline(ss, part, ',')) {
            // "(1, 2, 3)" splits into "1", " 2" and " 3", and scenarioNumber refuses leading
            // blanks. "()" gives an empty array, while an empty part in the middle, as in
            // "(1,,2)", is a bad number.
            part = trim(part);
            if (part == "true" || part == "false") {  // a list of flags
                out.push_back(part == "true");
                continue;
            }
            if (!scenarioNumber(part, d)) {
                error = "bad number '" + part + "' in " + t;
                return false;
            }
            out.push_back(d);
        }
    } else {
        error = "not a value: '" + t + "' (finite numbers, true, false, \"text\", (x, y, z), none, @Path)";
        return false;
    }
    return true;
}

// Tests the form alone and needs no game; whether the object and the member exist shows only in
// readMember.
bool ScenarioRunner::checkMemberRef(const std::string& ref, std::string& error) {
    SplitRef s;
    return splitRef(ref, s, error);
}

// Looks the object up anew on each call, so the value is the one of this moment. When a selector
// fails, the output already holds the value read so far.
bool ScenarioRunner::readMember(const std::string& ref, Json& out, std::string& error) {
    SplitRef m;
    if (!splitRef(ref, m, error)) return false;
    Entity* e = world().findPath(m.path);
    if (!e) {
        error = "no object at '" + m.path + "'";
        return false;
    }
    if (m.component.empty()) {
        // The last branch stands for localScale because splitRef lets through only the names in
        // kObjectProperties. A name added there needs its own branch here, or it would read the
        // scale.
        if (m.member == "active") out = e->activeSelf();
        else if (m.member == "activeInHierarchy") out = e->activeInHierarchy();
        else if (m.member == "layer") out = e->layer();
        else if (m.member == "tag") out = e->tag();
        else if (m.member == "position") out = fields::toJson(e->transform().position());
        else if (m.member == "localPosition") out = fields::toJson(e->transform().localPosition());
        else if (m.member == "eulerAngles") out = fields::toJson(e->transform().eulerAngles());
        else if (m.member == "localEulerAngles") out = fields::toJson(e->transform().localEulerAngles());
        else out = fields::toJson(e->transform().localScale());
    } else {
        Component* c = findComponentByTypeName(*e, m.component);
        if (!c) {
            error = "'" + m.path + "' has no component " + m.component;
            return false;
        }
        bool found = withField(*c, m.member, [&](Field& f) { out = f.read(); });
        // Every component's own switch, unless it declares a field of that name.
        if (!found && m.member == "enabled") {
            out = c->enabled();
            found = true;
        }
        if (!found) {
            error = m.component + " has no field '" + m.member + "'";
            return false;
        }
    }
    for (const auto& sel : m.selectors)
        if (!select(out, sel, error)) return false;
    return true;
}

namespace {
bool jsonEqualImpl(const Json& a, const Json& b) {
    // The tolerance grows with the second value but is at least 0.00001: against 1000 a difference
    // of 0.01 still passes, against 0 only 0.00001. Arrays compare element by element with the
    // same rule; numbers inside objects must match exactly.
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-5 * std::max(1.0, std::fabs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!jsonEqualImpl(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}
}  // namespace

// Equality includes the tolerance, so 1.000005 <= 1 holds, while < and > are exact. Ordering
// anything but two numbers is false either way round: for a text, both "<" and ">=" fail.
bool ScenarioRunner::compare(const Json& a, const std::string& op, const Json& b) const {
    if (op == "==") return jsonEqualImpl(a, b);
    if (op == "!=") return !jsonEqualImpl(a, b);
    if (!a.is_number() || !b.is_number()) return false;
    double x = a.get<double>(), y = b.get<double>();
    if (op == "<") return x < y;
    if (op == "<=") return x <= y || jsonEqualImpl(a, b);
    if (op == ">") return x > y;
    if (op == ">=") return x >= y || jsonEqualImpl(a, b);
    return false;
}

bool ScenarioRunner::runLine(const ScenarioLine& line) {
    // at() throws for an unknown name, which cannot come from a parsed line, since parseInto keeps
    // only commands found in the table.
    auto& spec = commands().at(line.command);
    return spec.run(*this, line);
}

bool ScenarioRunner::run() {
    // Keeps the log's lines in m_log during the run. The sink captures this runner, so it has to
    // be removed before the runner goes away.
    m_logSink = log::addSink([this](log::Level, std::string_view l) { m_log.emplace(l); });
    for (const auto& line : m_lines) {
        if (!runLine(line)) break;  // a command that cannot go on (no level) ends the run
        // A quit asked for by the game ends the run without counting as a failure. m_game is
        // tested first because early lines may run before there is a game.
        if (m_game && m_game->world().quitRequested()) break;
    }
    // The loop is left by break, not by return, so that the sink is removed and the totals are
    // printed however the run ends.
    log::removeSink(m_logSink);
    m_out << m_file << ": " << m_passed << " passed, " << m_failed << " failed\n";
    return m_failed == 0;
}

}  // namespace ah
