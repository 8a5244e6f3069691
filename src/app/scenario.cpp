#include "app/scenario.h"

#include "app/commands/commands.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/store/key_value_store.h"

namespace ah {

namespace {

std::map<std::string, ScenarioCommandSpec>& commands() {
    static std::map<std::string, ScenarioCommandSpec> c;
    return c;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool isNumber(const std::string& t, double& out) {
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

const std::vector<std::string> kOps = {"==", "!=", "<", "<=", ">", ">="};

// "within S" at the end of wait-until's arguments.
double withinSeconds(const ScenarioLine& line, size_t from, double fallback) {
    if (line.args.size() >= from + 2 && line.args[from] == "within") {
        double s;
        if (isNumber(line.args[from + 1], s)) return s;
    }
    return fallback;
}

}  // namespace

bool tokenizeScenarioLine(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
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

ScenarioRunner::ScenarioRunner(GameOptions options, std::ostream& out) : m_options(std::move(options)), m_out(out) {
    registerBuiltinScenarioCommands();
    registerGameScenarioCommands();
}

void ScenarioRunner::addCommand(const std::string& name, ScenarioCommandSpec spec) { commands()[name] = std::move(spec); }

bool ScenarioRunner::parseFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        m_out << file.string() << ": cannot open scenario\n";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    return parse(s.str(), file.string());
}

bool ScenarioRunner::parse(const std::string& text, const std::string& file) {
    m_file = file;
    m_lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool ok = true;
    bool sawLevel = false;
    while (std::getline(in, raw)) {
        ++number;
        std::vector<std::string> tokens;
        std::string error;
        if (!tokenizeScenarioLine(raw, tokens, error)) {
            m_out << file << ":" << number << ": " << error << "\n";
            ok = false;
            continue;
        }
        if (tokens.empty()) continue;
        ScenarioLine line{number, tokens[0], {tokens.begin() + 1, tokens.end()}, trim(raw)};
        auto it = commands().find(line.command);
        if (it == commands().end()) {
            m_out << file << ":" << number << ": unknown command '" << line.command << "'\n";
            ok = false;
            continue;
        }
        const auto& spec = it->second;
        int n = static_cast<int>(line.args.size());
        if (n < spec.minArgs || (spec.maxArgs >= 0 && n > spec.maxArgs)) {
            m_out << file << ":" << number << ": '" << line.command << "' takes "
                  << (spec.minArgs == spec.maxArgs ? std::to_string(spec.minArgs)
                                                   : std::to_string(spec.minArgs) + "-" +
                                                         (spec.maxArgs < 0 ? std::string("any")
                                                                           : std::to_string(spec.maxArgs)))
                  << " argument(s), found " << n << ": " << line.text << "\n";
            ok = false;
            continue;
        }
        if (spec.beforeLevel && sawLevel) {
            m_out << file << ":" << number << ": '" << line.command << "' must come before the first 'level'\n";
            ok = false;
            continue;
        }
        if (line.command == "level") sawLevel = true;
        m_lines.push_back(std::move(line));
    }
    return ok;
}

Game& ScenarioRunner::game() {
    ensureGame();
    return *m_game;
}

void ScenarioRunner::ensureGame() {
    if (m_game) return;
    // Preset store entries are written before the game opens its store, so
    // that every component sees them from its first Awake.
    {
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

void ScenarioRunner::fail(const ScenarioLine& line, const std::string& message) {
    ++m_failed;
    m_out << m_file << ":" << line.number << ": " << message << "  [" << line.text << "]\n";
}

void ScenarioRunner::frame() { world().frame(); }

bool ScenarioRunner::parseValue(const std::string& t, Json& out, std::string& error) {
    double d;
    if (t == "true" || t == "false") out = (t == "true");
    else if (t == "none") out = nullptr;
    else if (isNumber(t, d)) out = d;
    else if (t.size() >= 2 && t.front() == '"' && t.back() == '"') out = t.substr(1, t.size() - 2);
    else if (!t.empty() && t.front() == '@') out = t;
    else if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        out = Json::array();
        std::stringstream ss(t.substr(1, t.size() - 2));
        std::string part;
        while (std::getline(ss, part, ',')) {
            part = trim(part);
            if (part == "true" || part == "false") {  // a list of flags
                out.push_back(part == "true");
                continue;
            }
            if (!isNumber(part, d)) {
                error = "bad number '" + part + "' in " + t;
                return false;
            }
            out.push_back(d);
        }
    } else {
        error = "not a value: '" + t + "' (numbers, true, false, \"text\", (x, y, z), none, @Path)";
        return false;
    }
    return true;
}

bool ScenarioRunner::readMember(const std::string& ref, Json& out, std::string& error) {
    MemberRef m;
    if (!parseMemberRef(ref, m, true, error)) return false;
    Entity* e = world().findPath(m.path);
    if (!e) {
        error = "no object at '" + m.path + "'";
        return false;
    }
    if (m.component.empty()) {
        // A few entity properties.
        if (m.member == "active") out = e->activeSelf();
        else if (m.member == "activeInHierarchy") out = e->activeInHierarchy();
        else if (m.member == "layer") out = e->layer();
        else if (m.member == "tag") out = e->tag();
        else if (m.member == "position") out = fields::toJson(e->transform().position());
        else if (m.member == "localPosition") out = fields::toJson(e->transform().localPosition());
        else if (m.member == "eulerAngles") out = fields::toJson(e->transform().eulerAngles());
        else if (m.member == "localEulerAngles") out = fields::toJson(e->transform().localEulerAngles());
        else if (m.member == "localScale") out = fields::toJson(e->transform().localScale());
        else {
            error = "objects have no property '" + m.member + "'";
            return false;
        }
        return true;
    }
    Component* c = findComponentByTypeName(*e, m.component);
    if (!c) {
        error = "'" + m.path + "' has no component " + m.component;
        return false;
    }
    bool found = withField(*c, m.member, [&](Field& f) { out = f.read(); });
    if (!found) error = m.component + " has no field '" + m.member + "'";
    return found;
}

namespace {
bool jsonEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-5 * std::max(1.0, std::fabs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!jsonEqual(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}
}  // namespace

bool ScenarioRunner::compare(const Json& a, const std::string& op, const Json& b) const {
    if (op == "==") return jsonEqual(a, b);
    if (op == "!=") return !jsonEqual(a, b);
    if (!a.is_number() || !b.is_number()) return false;
    double x = a.get<double>(), y = b.get<double>();
    if (op == "<") return x < y;
    if (op == "<=") return x <= y || jsonEqual(a, b);
    if (op == ">") return x > y;
    if (op == ">=") return x >= y || jsonEqual(a, b);
    return false;
}

bool ScenarioRunner::runLine(const ScenarioLine& line) {
    auto& spec = commands().at(line.command);
    return spec.run(*this, line);
}

bool ScenarioRunner::run() {
    m_logSink = log::addSink([this](log::Level, std::string_view l) { m_log.emplace_back(l); });
    for (const auto& line : m_lines) {
        if (!runLine(line)) break;  // a command that cannot go on (no level) ends the run
        if (m_game && m_game->world().quitRequested()) break;
    }
    log::removeSink(m_logSink);
    m_out << m_file << ": " << m_passed << " passed, " << m_failed << " failed\n";
    return m_failed == 0;
}

// --- built-in commands -------------------------------------------------------------

namespace {

bool needsValue(ScenarioRunner& r, const ScenarioLine& line, const std::string& tok, Json& out) {
    std::string err;
    if (ScenarioRunner::parseValue(tok, out, err)) return true;
    r.fail(line, err);
    return false;
}

// "@P#C.f OP value" starting at args[i].
bool checkCondition(ScenarioRunner& r, const ScenarioLine& line, size_t i, bool report, std::string& detail) {
    const std::string& ref = line.args[i];
    const std::string& op = line.args[i + 1];
    Json expected, actual;
    std::string err;
    if (!ScenarioRunner::parseValue(line.args[i + 2], expected, err)) {
        detail = err;
        return false;
    }
    if (!r.readMember(ref, actual, err)) {
        detail = err;
        return false;
    }
    bool ok = r.compare(actual, op, expected);
    if (!ok && report) detail = "actual " + actual.dump();
    return ok;
}

bool validOp(const std::string& op) { return std::find(kOps.begin(), kOps.end(), op) != kOps.end(); }

}  // namespace

void registerBuiltinScenarioCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    auto add = ScenarioRunner::addCommand;

    add("seed", {1, 1, true, [](ScenarioRunner& r, const ScenarioLine& l) {
                     double s;
                     if (!isNumber(l.args[0], s)) {
                         r.fail(l, "seed takes a number");
                         return true;
                     }
                     r.m_options.seed = static_cast<uint64_t>(s);
                     return true;
                 }});
    add("store", {2, 2, true, [](ScenarioRunner& r, const ScenarioLine& l) {
                      Json v;
                      if (!needsValue(r, l, l.args[1], v)) return true;
                      if (!v.is_number() && !v.is_string()) {
                          r.fail(l, "store values are numbers or \"text\"");
                          return true;
                      }
                      r.m_presetStore.emplace_back(l.args[0], v);
                      return true;
                  }});
    add("level", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                      double idx;
                      bool ok;
                      if (isNumber(l.args[0], idx)) {
                          ok = r.game().loadScene(static_cast<int>(idx));
                      } else {
                          std::filesystem::path p = l.args[0];
                          if (p.is_relative()) p = r.game().options().root / p;
                          ok = r.game().loadLevelFile(p);
                      }
                      if (!ok) {
                          r.fail(l, "the level failed to load");
                          return false;
                      }
                      r.m_levelLoaded = true;
                      return true;
                  }});
    add("wait", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                     double s;
                     if (!isNumber(l.args[0], s) || s < 0) {
                         r.fail(l, "wait takes seconds");
                         return true;
                     }
                     double dt = r.world().fixedFrameTime();
                     auto n = static_cast<int>(std::ceil(s / dt - 1e-6));
                     for (int i = 0; i < n && !r.world().quitRequested(); ++i) r.frame();
                     return true;
                 }});
    add("frames", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                       double n;
                       if (!isNumber(l.args[0], n) || n < 0) {
                           r.fail(l, "frames takes a count");
                           return true;
                       }
                       for (int i = 0; i < static_cast<int>(n) && !r.world().quitRequested(); ++i) r.frame();
                       return true;
                   }});
    add("call", {1, -1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                     MemberRef m;
                     std::string err;
                     if (!parseMemberRef(l.args[0], m, true, err)) {
                         r.fail(l, err);
                         return true;
                     }
                     Json args = Json::array();
                     for (size_t i = 1; i < l.args.size(); ++i) {
                         Json v;
                         if (!needsValue(r, l, l.args[i], v)) return true;
                         args.push_back(v);
                     }
                     Entity* e = r.world().findPath(m.path);
                     if (!e) {
                         r.fail(l, "no object at '" + m.path + "'");
                         return true;
                     }
                     Component* c = m.component.empty() ? nullptr : findComponentByTypeName(*e, m.component);
                     if (!m.component.empty() && !c) {
                         r.fail(l, "'" + m.path + "' has no component " + m.component);
                         return true;
                     }
                     if (!invokeMethod(e, c, m.member, args, err)) r.fail(l, err);
                     return true;
                 }});
    add("set", {2, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                    MemberRef m;
                    std::string err;
                    if (!parseMemberRef(l.args[0], m, true, err) || m.component.empty()) {
                        r.fail(l, err.empty() ? "set takes @Path#Type.field value" : err);
                        return true;
                    }
                    Json v;
                    if (!needsValue(r, l, l.args[1], v)) return true;
                    Entity* e = r.world().findPath(m.path);
                    Component* c = e ? findComponentByTypeName(*e, m.component) : nullptr;
                    if (!c) {
                        r.fail(l, e ? "'" + m.path + "' has no component " + m.component : "no object at '" + m.path + "'");
                        return true;
                    }
                    WorldRefResolver resolver(r.world());
                    bool found = withField(*c, m.member, [&](Field& f) {
                        if (!f.write(v, &resolver, err)) r.fail(l, err);
                    });
                    if (!found) r.fail(l, m.component + " has no field '" + m.member + "'");
                    return true;
                }});
    add("expect", {3, 3, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                       if (!validOp(l.args[1])) {
                           r.fail(l, "unknown comparison '" + l.args[1] + "'");
                           return true;
                       }
                       std::string detail;
                       if (checkCondition(r, l, 0, true, detail)) r.pass();
                       else r.fail(l, "expectation failed: " + detail);
                       return true;
                   }});
    add("wait-until", {3, 5, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                           if (!validOp(l.args[1])) {
                               r.fail(l, "unknown comparison '" + l.args[1] + "'");
                               return true;
                           }
                           double limit = withinSeconds(l, 3, 30.0);
                           double dt = r.world().fixedFrameTime();
                           auto maxFrames = static_cast<int>(std::ceil(limit / dt - 1e-6));
                           std::string detail;
                           for (int i = 0; i <= maxFrames; ++i) {
                               detail.clear();
                               if (checkCondition(r, l, 0, true, detail)) {
                                   r.pass();
                                   return true;
                               }
                               if (detail.rfind("actual", 0) != 0) break;  // not a value mismatch: give up now
                               if (i < maxFrames) r.frame();
                           }
                           std::ostringstream msg;
                           msg << "did not happen within " << limit << " s: " << detail;
                           r.fail(l, msg.str());
                           return true;
                       }});
    add("expect-active", {2, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                              std::string path = l.args[0];
                              if (path.empty() || path[0] != '@') {
                                  r.fail(l, "expect-active takes @Path true|false");
                                  return true;
                              }
                              Json v;
                              if (!needsValue(r, l, l.args[1], v) ) return true;
                              if (!v.is_boolean()) {
                                  r.fail(l, "expect-active takes true or false");
                                  return true;
                              }
                              Entity* e = r.world().findPath(path.substr(1));
                              if (!e) {
                                  r.fail(l, "no object at '" + path.substr(1) + "'");
                                  return true;
                              }
                              if (e->activeInHierarchy() == v.get<bool>()) r.pass();
                              else r.fail(l, std::string("expectation failed: the object is ") +
                                                 (e->activeInHierarchy() ? "active" : "inactive"));
                              return true;
                          }});
    add("expect-scene", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                             double idx;
                             if (!isNumber(l.args[0], idx)) {
                                 r.fail(l, "expect-scene takes a build index");
                                 return true;
                             }
                             int now = r.world().currentSceneIndex();
                             if (now == static_cast<int>(idx)) r.pass();
                             else r.fail(l, "expectation failed: scene " + std::to_string(now) + " is loaded");
                             return true;
                         }});
    add("expect-log", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                           Json v;
                           if (!needsValue(r, l, l.args[0], v)) return true;
                           if (!v.is_string()) {
                               r.fail(l, "expect-log takes \"text\"");
                               return true;
                           }
                           std::string want = v.get<std::string>();
                           for (auto& line : r.m_log)
                               if (line.find(want) != std::string::npos) {
                                   r.pass();
                                   return true;
                               }
                           r.fail(l, "expectation failed: no log line contains \"" + want + "\"");
                           return true;
                       }});
    add("expect-event", {1, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                             LocalAnalytics* a = analytics(r.world()).local();
                             if (!a) {
                                 r.fail(l, "events are not recorded by this analytics provider");
                                 return true;
                             }
                             std::string param;
                             Json value;
                             if (l.args.size() == 2) {
                                 size_t eq = l.args[1].find('=');
                                 if (eq == std::string::npos) {
                                     r.fail(l, "expected name=value after the event name");
                                     return true;
                                 }
                                 param = l.args[1].substr(0, eq);
                                 if (!needsValue(r, l, l.args[1].substr(eq + 1), value)) return true;
                             }
                             const auto& events = a->events();
                             for (size_t i = r.m_eventCursor; i < events.size(); ++i) {
                                 if (events[i].name != l.args[0]) continue;
                                 r.m_eventCursor = i + 1;
                                 if (!param.empty() &&
                                     (events[i].parameter != param || !jsonEqual(events[i].value, value))) {
                                     r.fail(l, "expectation failed: " + events[i].name + " came with " +
                                                   (events[i].parameter.empty()
                                                        ? std::string("no parameter")
                                                        : events[i].parameter + "=" + events[i].value.dump()));
                                     return true;
                                 }
                                 r.pass();
                                 return true;
                             }
                             r.fail(l, "expectation failed: no further event " + l.args[0]);
                             return true;
                         }});
    add("expect-no-event", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                                LocalAnalytics* a = analytics(r.world()).local();
                                if (a) {
                                    const auto& events = a->events();
                                    for (size_t i = r.m_eventCursor; i < events.size(); ++i)
                                        if (events[i].name == l.args[0]) {
                                            r.fail(l, "expectation failed: event " + l.args[0] + " was logged");
                                            return true;
                                        }
                                }
                                r.pass();
                                return true;
                            }});
}

}  // namespace ah
