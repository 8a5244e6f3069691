// The built-in scenario commands (docs/scenario-format.md), one function per
// family. Every command checks its values when the file is parsed; the run
// functions may rely on what the check let through.
#include <cmath>
#include <sstream>

#include "app/scenario.h"
#include "app/world_hash.h"
#include "platform/core/component_registry.h"
#include "platform/services/analytics.h"
#include "platform/render/render_components.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_system.h"

namespace ah {

namespace {

using Spec = ScenarioCommandSpec;
using Line = ScenarioLine;

// Parses into a throwaway Json, because the check functions need just the verdict and the error
// text. value() parses the same token again when the command runs.
bool valueArg(const std::string& token, std::string& error) {
    Json v;
    return ScenarioRunner::parseValue(token, v, error);
}

// Run-time counterpart of valueArg. The verdict and error text are dropped, so a new command must
// pass each token it reads this way through its own check first; otherwise a bad token goes
// unreported here.
Json value(const std::string& token) {
    Json v;
    std::string err;
    ScenarioRunner::parseValue(token, v, err);  // checked at parse time
    return v;
}

// "(x, y, z)" or three numbers from args[from].
bool pointArg(const Line& l, size_t from, Vec3& out, std::string& error) {
    // Stays null unless one of the two accepted argument counts matches, and the array test
    // further down then turns that into the error. For `rotate @A 0 90 0` there are 4 args and
    // from is 1, so 4 == 1 + 3 picks the three-number form; `rotate @A 0 90` has 3 args and
    // matches neither.
    Json v;
    if (l.args.size() == from + 1) {
        if (!ScenarioRunner::parseValue(l.args[from], v, error)) return false;
    } else if (l.args.size() == from + 3) {
        // Builds the same three-element array that a "(x, y, z)" token parses to, so both
        // spellings share the size test and the conversion below.
        v = Json::array();
        for (size_t i = from; i < from + 3; ++i) {
            double d;
            if (!scenarioNumber(l.args[i], d)) {
                error = "bad number '" + l.args[i] + "'";
                return false;
            }
            v.push_back(d);
        }
    }
    // Catches a wrong argument count, where v is still null, and also a single token that parsed
    // well but is not a triple, such as 5 or true.
    if (!v.is_array() || v.size() != 3) {
        error = "expected (x, y, z) or three numbers";
        return false;
    }
    // The values were parsed as doubles and are narrowed to float here. `out` is written on
    // success alone; after a false return it keeps what the caller had in it.
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// "REF OP VALUE" from args[i].
bool conditionArgs(const Line& l, size_t i, std::string& error) {
    // Reads args[i] to args[i + 2] without a size test, so the spec's minArgs must be at least i +
    // 3. `expect` and `wait-until` pass i = 0 with a minimum of 3. The && chain stops at the first
    // bad token, so `error` describes that one.
    return ScenarioRunner::checkMemberRef(l.args[i], error) && scenarioOp(l.args[i + 1], error) &&
           valueArg(l.args[i + 2], error);
}

// Whether "REF OP VALUE" from args[i] holds now; `detail` says why not.
bool conditionHolds(ScenarioRunner& r, const Line& l, size_t i, std::string& detail) {
    // There are two ways to be false, and `detail` tells them apart: a member that cannot be read
    // leaves readMember's message, while a readable value that does not match gives "actual ...".
    // wait-until tests for that prefix to decide whether waiting longer makes sense, so the
    // wording must stay in step with it.
    Json actual;
    if (!r.readMember(l.args[i], actual, detail)) return false;
    if (r.compare(actual, l.args[i + 1], value(l.args[i + 2]))) return true;
    detail = "actual " + actual.dump();
    return false;
}

// OP VALUE against a value read elsewhere (the store, the render settings).
void expectValue(ScenarioRunner& r, const Line& l, const Json& actual, const std::string& op, const Json& expected) {
    // Counts exactly one pass or one failure for the line, so a caller must not report a result of
    // its own afterwards.
    if (r.compare(actual, op, expected)) r.pass();
    else r.fail(l, "expectation failed: actual " + actual.dump());
}

// Strips the leading '@', which scenarioObjectRef has already required. A null return means the
// failure has been recorded, so callers just skip their work and must not call fail again.
Entity* entityAt(ScenarioRunner& r, const Line& l, const std::string& ref) {
    Entity* e = r.world().findPath(ref.substr(1));
    if (!e) r.fail(l, "no object at '" + ref.substr(1) + "'");
    return e;
}

}  // namespace

// ScenarioRunner names this struct as a friend, so the lambdas written inside its functions can
// reach private state such as m_options, m_presetStore, m_levelLoaded, m_log and m_eventCursor.
// The helpers above are free functions and get by with the runner's public methods; a command that
// needs private members has to be registered from in here.
struct ScenarioBuiltins {
    // seed, store, level, restart: what the game starts from.
    static void setup() {
        ScenarioRunner::addCommand(
            "seed", {1, 1, true,
                     [](ScenarioRunner& r, const Line& l) {
                         // Changes the options, not a running game, which is why the spec sets
                         // beforeLevel. The final false in the spec clears needsLevel, since the
                         // command has to work with no level loaded.
                         r.m_options.seed = static_cast<uint64_t>(std::stoull(l.args[0]));
                         return true;
                     },
                     [](const Line& l, std::string& e) {
                         long n;
                         // 2^53 is 9007199254740992, up to which a double holds every whole number
                         // exactly. It is also far inside the range of uint64_t, so a seed within
                         // the bound cannot overflow the conversion in the run function.
                         return scenarioCount(l.args[0], 1L << 53, n, e);
                     },
                     false});
        ScenarioRunner::addCommand(
            "store", {2, 2, true,
                      [](ScenarioRunner& r, const Line& l) {
                          const std::string& t = l.args[1];
                          // The three words are matched before value() is called because
                          // parseValue takes finite numbers only. They must stay the same three
                          // that the check lets through below.
                          Json v = t == "inf"    ? Json(HUGE_VAL)
                                   : t == "-inf" ? Json(-HUGE_VAL)
                                   : t == "nan"  ? Json(std::nan(""))
                                                 : value(t);
                          // A Json double keeps the infinities and NaN, as the store does.
                          r.m_presetStore.emplace_back(l.args[0], v);
                          // The pair is only queued on the runner here; no store is touched by
                          // this line. Naming a key twice queues both entries in the order
                          // written.
                          return true;
                      },
                      [](const Line& l, std::string& e) {
                          const std::string& t = l.args[1];
                          // Accepted ahead of parseValue, which would refuse them as numbers that
                          // are not finite.
                          if (t == "inf" || t == "-inf" || t == "nan") return true;
                          Json v;
                          if (!ScenarioRunner::parseValue(t, v, e)) return false;
                          // Leaves out what parseValue also understands but a store entry cannot
                          // be: true and false, triples and none.
                          if (v.is_number() || v.is_string()) return true;
                          e = "store values are numbers (also inf, -inf, nan) or \"text\"";
                          return false;
                      },
                      false});
        ScenarioRunner::addCommand(
            "level", {1, 1, false,
                      [](ScenarioRunner& r, const Line& l) {
                          bool ok;
                          // A token made of digits alone is a scene index, anything else a file:
                          // "3" calls loadScene(3), while "levels/test.json" is loaded as a level
                          // file.
                          if (l.args[0].find_first_not_of("0123456789") == std::string::npos) {
                              ok = r.game().loadScene(std::stoi(l.args[0]));
                          } else {
                              std::filesystem::path p = l.args[0];
                              // Relative paths start at the game's root option, not at the working
                              // directory or the folder of the scenario file. Absolute paths are
                              // used as written.
                              if (p.is_relative()) p = r.game().options().root / p;
                              ok = r.game().loadLevelFile(p);
                          }
                          if (!ok) {
                              // Returns false after recording the failure, unlike a failed
                              // expectation, which records it and returns true. The lines after
                              // this one would have no proper level to work on.
                              r.fail(l, "the level failed to load");
                              return false;
                          }
                          // Reached after a successful load only, so a failed `level` leaves the
                          // flag as it was. Commands whose spec keeps needsLevel depend on a level
                          // being there.
                          r.m_levelLoaded = true;
                          return true;
                      },
                      [](const Line& l, std::string& e) {
                          const std::string& t = l.args[0];
                          double d;
                          // Tokens that are not numbers pass unexamined, so a wrong path shows up
                          // as a failure when the line runs. Numbers must be whole and within
                          // 0..1000, which turns away "-1" or "1.5" and keeps stoi in range.
                          if (!scenarioNumber(t, d)) return true;  // a path
                          long n;
                          return scenarioCount(t, 1000, n, e);
                      },
                      false});
        // The empty braces fill the place of the check, so that the false after them reaches
        // needsLevel. This lets `restart` be the first command to bring up a scene, with no
        // `level` before it.
        ScenarioRunner::addCommand("restart", {0, 0, false,
                                               [](ScenarioRunner& r, const Line& l) {
                                                   if (r.restart()) return true;
                                                   r.fail(l, "the game failed to start again");
                                                   return false;
                                               },
                                               {}, false});
    }

    // wait, frames, wait-until: simulated time.
    static void time() {
        ScenarioRunner::addCommand("wait", {1, 1, false,
                                            [](ScenarioRunner& r, const Line& l) {
                                                double s = std::stod(l.args[0]);
                                                double dt = r.world().fixedFrameTime();
                                                // Rounds up to whole frames, so the wait is never
                                                // shorter than asked beyond the tiny tolerance. With
                                                // a frame of 0.02 s, 0.5 s gives 25 frames and 0.51
                                                // s gives 25.5, hence 26. Subtracting 1e-6 keeps a
                                                // quotient such as 25.000000000000004 from costing
                                                // an extra frame. A wait of 0 runs none.
                                                auto n = static_cast<long>(std::ceil(s / dt - 1e-6));
                                                // A quit request ends the wait early, and the
                                                // command still returns true without recording a
                                                // failure. Once a quit is pending, a further `wait`
                                                // advances nothing.
                                                for (long i = 0; i < n && !r.world().quitRequested(); ++i) r.frame();
                                                return true;
                                            },
                                            [](const Line& l, std::string& e) {
                                                double s;
                                                return scenarioSeconds(l.args[0], s, e);
                                            }});
        ScenarioRunner::addCommand("frames", {1, 1, false,
                                              [](ScenarioRunner& r, const Line& l) {
                                                  long n = std::stol(l.args[0]);
                                                  // Same early stop as `wait`, but the number of
                                                  // frames is taken as written, whatever the frame
                                                  // time is. The check holds it to kScenarioMaxFrames,
                                                  // so stol stays in range.
                                                  for (long i = 0; i < n && !r.world().quitRequested(); ++i) r.frame();
                                                  return true;
                                              },
                                              [](const Line& l, std::string& e) {
                                                  long n;
                                                  return scenarioCount(l.args[0], kScenarioMaxFrames, n, e);
                                              }});
        ScenarioRunner::addCommand(
            "wait-until", {3, 5, false,
                           [](ScenarioRunner& r, const Line& l) {
                               // The optional "within S" starts at args[3], right after REF OP
                               // VALUE; without it the limit is 30 simulated seconds.
                               double limit = scenarioWithinSeconds(l, 3, 30.0);
                               double dt = r.world().fixedFrameTime();
                               auto maxFrames = static_cast<long>(std::ceil(limit / dt - 1e-6));
                               std::string detail;
                               // Tests once before any frame and once after each frame, so there
                               // is one test more than there are frames. With a 0.02 s frame,
                               // "within 1" means 50 frames and 51 tests. A condition that already
                               // holds passes without moving time, and "within 0" is a single
                               // test.
                               for (long i = 0; i <= maxFrames; ++i) {
                                   // Each round starts with an empty text, so the prefix test
                                   // below and the final message speak of the latest attempt.
                                   detail.clear();
                                   if (conditionHolds(r, l, 0, detail)) {
                                       r.pass();
                                       return true;
                                   }
                                   // rfind with position 0 is a starts-with test. A mismatch may
                                   // still change as frames pass, but a reference that cannot be
                                   // read ends the loop at once, so this command cannot be used to
                                   // wait for a member that is not readable yet.
                                   if (detail.rfind("actual", 0) != 0) break;  // not a value mismatch: give up now
                                   // No frame is run after the last test, so a timeout leaves the
                                   // game exactly maxFrames further on, in the state the message
                                   // describes.
                                   if (i < maxFrames) r.frame();
                               }
                               std::ostringstream msg;
                               msg << "did not happen within " << limit << " s: " << detail;
                               r.fail(l, msg.str());
                               return true;
                           },
                           [](const Line& l, std::string& e) { return conditionArgs(l, 0, e) && scenarioWithin(l, 3, e); }});
        // `world-hash`: prints the simulation's fingerprint here (app/world_hash.h),
        // for comparing two runs of one scenario line by line.
        ScenarioRunner::addCommand("world-hash", {0, 0, false, [](ScenarioRunner& r, const Line& l) {
                                                     // Goes through note rather than pass or fail: the
                                                     // line reports a value and expects nothing of it.
                                                     r.note(l, worldHashLine(r.world()));
                                                     return true;
                                                 }});
    }

    // call, set, rotate: acting on objects.
    static void members() {
        ScenarioRunner::addCommand(
            "call", {1, -1, false,
                     [](ScenarioRunner& r, const Line& l) {
                         // The reference is parsed a second time with the same arguments as in the
                         // check, which is why the result is not tested here. `err` is used
                         // further down for invokeMethod's message.
                         MemberRef m;
                         std::string err;
                         parseMemberRef(l.args[0], m, true, err);
                         Json args = Json::array();
                         for (size_t i = 1; i < l.args.size(); ++i) args.push_back(value(l.args[i]));
                         Entity* e = r.world().findPath(m.path);
                         if (!e) {
                             r.fail(l, "no object at '" + m.path + "'");
                             return true;
                         }
                         // An empty component name is a valid form: the reference then names the
                         // object itself, and invokeMethod gets a null component.
                         Component* c = m.component.empty() ? nullptr : findComponentByTypeName(*e, m.component);
                         // Needed because a null component already means a call on the object.
                         // Without this test a mistyped or absent component would be passed on as
                         // such a call instead of being reported.
                         if (!m.component.empty() && !c) {
                             r.fail(l, "'" + m.path + "' has no component " + m.component);
                             return true;
                         }
                         // Only a failed call is recorded. A successful one adds no pass, since
                         // acting on an object is not an expectation.
                         if (!invokeMethod(e, c, m.member, args, err)) r.fail(l, err);
                         return true;
                     },
                     [](const Line& l, std::string& e) {
                         MemberRef m;
                         if (!parseMemberRef(l.args[0], m, true, e)) return false;
                         // Starts at 1 because args[0] is the method reference. With no further
                         // arguments the loop does not run and the method is called with an empty
                         // array.
                         for (size_t i = 1; i < l.args.size(); ++i)
                             if (!valueArg(l.args[i], e)) return false;
                         return true;
                     }});
        ScenarioRunner::addCommand(
            "set", {2, 2, false,
                    [](ScenarioRunner& r, const Line& l) {
                        MemberRef m;
                        std::string err;
                        parseMemberRef(l.args[0], m, true, err);
                        Json v = value(l.args[1]);
                        Entity* e = r.world().findPath(m.path);
                        // Without a component only `layer` and `tag` can get here, as the check
                        // refuses other members. A missing object skips this block and is reported
                        // by the component lookup below.
                        if (e && m.component.empty()) {
                            // The range is tested on the double before the cast, so 32 or -1 is
                            // refused rather than wrapped. A fraction is cut off by the cast: 3.7
                            // sets layer 3. A value of the wrong kind, such as text for a layer,
                            // falls to the shared message in the last branch.
                            if (m.member == "layer" && v.is_number() && v.get<double>() >= 0 && v.get<double>() < 32)
                                e->setLayer(static_cast<int>(v.get<double>()));
                            else if (m.member == "tag" && v.is_string())
                                e->setTag(v.get<std::string>());
                            else
                                r.fail(l, "a layer is 0..31 and a tag a text");
                            return true;
                        }
                        // Folds a missing object and a missing component into one null; the
                        // message then looks at `e` to say which of the two it was.
                        Component* c = e ? findComponentByTypeName(*e, m.component) : nullptr;
                        if (!c) {
                            r.fail(l, e ? "'" + m.path + "' has no component " + m.component : "no object at '" + m.path + "'");
                            return true;
                        }
                        // parseValue keeps an @ref as plain text, so the write is handed a
                        // resolver bound to the current world.
                        WorldRefResolver resolver(r.world());
                        // `found` says whether the field exists, not whether the write worked,
                        // since the callback returns nothing. A refused write is reported inside
                        // the callback, and `found` keeps the messages below from adding a second
                        // failure.
                        bool found = withField(*c, m.member, [&](Field& f) {
                            if (!f.write(v, &resolver, err)) r.fail(l, err);
                        });
                        // Every component's own switch, unless it declares a field of that name.
                        if (!found && m.member == "enabled" && v.is_boolean()) {
                            c->setEnabled(v.get<bool>());
                            return true;
                        }
                        if (!found) r.fail(l, m.component + " has no field '" + m.member + "'");
                        return true;
                    },
                    [](const Line& l, std::string& e) {
                        MemberRef m;
                        if (!parseMemberRef(l.args[0], m, true, e)) return false;
                        // Caught here so that a misspelled object member stops the scenario at
                        // parsing. Field names of components are not checked until the line runs,
                        // when there is a component to look in.
                        if (m.component.empty() && m.member != "layer" && m.member != "tag") {
                            e = "set takes @Path#Type.field value (or @Path.layer, @Path.tag)";
                            return false;
                        }
                        return valueArg(l.args[1], e);
                    }});
        ScenarioRunner::addCommand("rotate", {2, 4, false,
                                              [](ScenarioRunner& r, const Line& l) {
                                                  Vec3 angles;
                                                  std::string err;
                                                  // The verdict is ignored because the check has run
                                                  // pointArg on the same arguments.
                                                  pointArg(l, 1, angles, err);
                                                  // The player's look takes a yaw written from outside as its own.
                                                  if (Entity* e = entityAt(r, l, l.args[0])) e->transform().setEulerAngles(angles);
                                                  return true;
                                              },
                                              [](const Line& l, std::string& e) {
                                                  Vec3 p;
                                                  // The spec's 2 to 4 arguments also admit a count of
                                                  // 3, which is neither a triple token nor three
                                                  // numbers; pointArg is what refuses it.
                                                  return scenarioObjectRef(l.args[0], e) && pointArg(l, 1, p, e);
                                              }});
    }

    // expect, expect-active, expect-scene, expect-count: the objects of the world.
    static void objects() {
        ScenarioRunner::addCommand("expect", {3, 3, false,
                                              [](ScenarioRunner& r, const Line& l) {
                                                  std::string detail;
                                                  // Tests once, at the current moment, and advances no
                                                  // frame. Something that needs time to come true
                                                  // belongs in `wait-until`.
                                                  if (conditionHolds(r, l, 0, detail)) r.pass();
                                                  else r.fail(l, "expectation failed: " + detail);
                                                  return true;
                                              },
                                              [](const Line& l, std::string& e) { return conditionArgs(l, 0, e); }});
        ScenarioRunner::addCommand(
            "expect-active", {2, 2, false,
                              [](ScenarioRunner& r, const Line& l) {
                                  // The check lets through only "true" and "false", so comparing
                                  // with one of them is enough.
                                  bool want = l.args[1] == "true";
                                  Entity* e = entityAt(r, l, l.args[0]);
                                  // entityAt has already recorded the failure. Returning true lets
                                  // the scenario go on, as after any other failed expectation.
                                  if (!e) return true;
                                  if (e->activeInHierarchy() == want) r.pass();
                                  else r.fail(l, std::string("expectation failed: the object is ") +
                                                     (e->activeInHierarchy() ? "active" : "inactive"));
                                  return true;
                              },
                              [](const Line& l, std::string& e) {
                                  if (!scenarioObjectRef(l.args[0], e)) return false;
                                  if (l.args[1] == "true" || l.args[1] == "false") return true;
                                  e = "expect-active takes true or false";
                                  return false;
                              }});
        ScenarioRunner::addCommand("expect-scene", {1, 1, false,
                                                    [](ScenarioRunner& r, const Line& l) {
                                                        // The check bounds the index to 0..1000, so stoi
                                                        // cannot overflow.
                                                        int want = std::stoi(l.args[0]);
                                                        int now = r.world().currentSceneIndex();
                                                        if (now == want) r.pass();
                                                        else r.fail(l, "expectation failed: scene " + std::to_string(now) + " is loaded");
                                                        return true;
                                                    },
                                                    [](const Line& l, std::string& e) {
                                                        long n;
                                                        return scenarioCount(l.args[0], 1000, n, e);
                                                    }});
        // expect-count TYPE [active] OP N
        ScenarioRunner::addCommand(
            "expect-count", {3, 4, false,
                             [](ScenarioRunner& r, const Line& l) {
                                 // The type is looked up when the line runs, not in the check, so
                                 // an unknown name is a failed line rather than a parse error.
                                 const ComponentType* type = ComponentRegistry::global().byName(l.args[0]);
                                 if (!type) {
                                     r.fail(l, "no component type " + l.args[0]);
                                     return true;
                                 }
                                 // The check accepts a fourth argument only when the second is the
                                 // word "active", so the count alone decides.
                                 bool activeOnly = l.args.size() == 4;
                                 long count = 0;
                                 // Counts objects, not components: the return after the first
                                 // match moves on to the next entity, so an object with two
                                 // matching components adds 1. With "active" the object must be
                                 // active in the hierarchy and the matching component enabled; a
                                 // disabled match is passed over and a later enabled one on the
                                 // same object still counts.
                                 r.world().forEachEntity([&](Entity& e) {
                                     if (e.destroyed() || (activeOnly && !e.activeInHierarchy())) return;
                                     for (auto& c : e.components())
                                         if (!c->destroyed() && type->matches(*c) && (!activeOnly || c->enabled())) {
                                             ++count;
                                             return;
                                         }
                                 });
                                 // Counting from the end finds the operator in both forms: index 1
                                 // of the three arguments in "TYPE == 2" and index 2 of the four
                                 // in "TYPE active == 2". The check uses the same formula.
                                 size_t op = l.args.size() - 2;
                                 expectValue(r, l, Json(count), l.args[op], value(l.args[op + 1]));
                                 return true;
                             },
                             [](const Line& l, std::string& e) {
                                 if (l.args.size() == 4 && l.args[1] != "active") {
                                     e = "expected \"expect-count TYPE [active] OP N\"";
                                     return false;
                                 }
                                 size_t op = l.args.size() - 2;
                                 long n;
                                 // N is held to a whole number from 0 to 2^30, so a negative or
                                 // fractional count, which could never be met, is refused at
                                 // parsing.
                                 return scenarioOp(l.args[op], e) && scenarioCount(l.args[op + 1], 1L << 30, n, e);
                             }});
    }

    // expect-store, expect-render: state that lives outside the objects.
    static void state() {
        // expect-store KEY OP VALUE; a missing key reads as none.
        ScenarioRunner::addCommand(
            "expect-store", {3, 3, false,
                             [](ScenarioRunner& r, const Line& l) {
                                 KeyValueStore& s = preferences(r.world());
                                 const std::string& key = l.args[0];
                                 // hasKey comes first so that an absent key becomes null, the
                                 // value that `none` is compared with, instead of whatever a
                                 // getter would supply. Numbers are read as float and widened: a
                                 // stored 0.1 reaches compare as about 0.10000000149.
                                 Json actual = !s.hasKey(key)         ? Json(nullptr)
                                               : s.holdsString(key) ? Json(s.getString(key))
                                                                      : Json(static_cast<double>(s.getFloat(key)));
                                 expectValue(r, l, actual, l.args[1], value(l.args[2]));
                                 return true;
                             },
                             [](const Line& l, std::string& e) {
                                 Json v;
                                 // The key is not examined, as any text may be asked for; a key
                                 // that does not exist is a legitimate question with the answer
                                 // none.
                                 if (!scenarioOp(l.args[1], e) || !ScenarioRunner::parseValue(l.args[2], v, e)) return false;
                                 // The run function yields a number, a text or null and nothing
                                 // else, so expecting true or a triple could not succeed.
                                 if (!v.is_number() && !v.is_string() && !v.is_null()) {
                                     e = "store values are numbers, \"text\" or none";
                                     return false;
                                 }
                                 // Order is defined here for numbers alone, so `name < "b"` or
                                 // `name >= none` stops the scenario at parsing.
                                 if (!v.is_number() && l.args[1] != "==" && l.args[1] != "!=") {
                                     e = "text and none compare only with == and !=";
                                     return false;
                                 }
                                 return true;
                             }});
        // expect-render NAME[.sel] OP VALUE, NAME as the RenderSettings fields.
        ScenarioRunner::addCommand(
            "expect-render", {3, 3, false,
                              [](ScenarioRunner& r, const Line& l) {
                                  Json actual = renderSettingsJson(r.world());
                                  std::string err;
                                  // Selection starts at the object holding all settings, so the
                                  // setting's name is itself the first selector: "fogColor.r"
                                  // picks fogColor by name and then its r. `actual` is replaced by
                                  // the picked value in place.
                                  if (!scenarioSelect(actual, l.args[0], err)) {
                                      r.fail(l, err);
                                      return true;
                                  }
                                  expectValue(r, l, actual, l.args[1], value(l.args[2]));
                                  return true;
                              },
                              [](const Line& l, std::string& e) {
                                  // Takes the part before the first dot, or the whole token when
                                  // there is none, since substr accepts npos as a length. Only
                                  // this name is checked here; a bad selector after it, as in
                                  // "fogColor.q", is reported when the line runs.
                                  std::string name = l.args[0].substr(0, l.args[0].find('.'));
                                  Json names = renderSettingsJson(nullptr);
                                  if (!names.contains(name)) {
                                      std::string list;
                                      // Lists the valid names from the same table the run function
                                      // reads, so the message stays right when a setting is added.
                                      for (auto& [k, v] : names.items()) list += (list.empty() ? "" : ", ") + k;
                                      e = "no render setting '" + name + "' (" + list + ")";
                                      return false;
                                  }
                                  return scenarioOp(l.args[1], e) && valueArg(l.args[2], e);
                              }});
    }

    // expect-log, expect-event, expect-no-event: what the game reported.
    static void events() {
        ScenarioRunner::addCommand(
            "expect-log", {1, 1, false,
                           [](ScenarioRunner& r, const Line& l) {
                               // get<std::string> throws on any other kind of value, so this
                               // depends on the check having required an opening quote.
                               std::string want = value(l.args[0]).get<std::string>();
                               // Looks for a substring in every distinct line kept so far. The set
                               // has no order and a match removes nothing, so the same expectation
                               // can pass twice, and a line logged long before this command counts
                               // as well.
                               for (auto& line : r.m_log)
                                   if (line.find(want) != std::string::npos) {
                                       r.pass();
                                       return true;
                                   }
                               r.fail(l, "expectation failed: no log line contains \"" + want + "\"");
                               return true;
                           },
                           [](const Line& l, std::string& e) {
                               if (l.args[0].size() >= 2 && l.args[0].front() == '"') return true;
                               e = "expect-log takes \"text\"";
                               return false;
                           }});
        ScenarioRunner::addCommand(
            "expect-event", {1, 2, false,
                             [](ScenarioRunner& r, const Line& l) {
                                 // local() gives null when the provider keeps no record of its
                                 // own. An expected event cannot be confirmed then, so the line
                                 // fails.
                                 LocalAnalytics* a = analytics(r.world()).local();
                                 if (!a) {
                                     r.fail(l, "events are not recorded by this analytics provider");
                                     return true;
                                 }
                                 std::string param;
                                 Json want;
                                 if (l.args.size() == 2) {
                                     // Splits at the first '=', so the value may contain more of
                                     // them: "score=5" gives the parameter "score" and the number
                                     // 5. The check has made sure there is an '=' with a name
                                     // before it.
                                     size_t eq = l.args[1].find('=');
                                     param = l.args[1].substr(0, eq);
                                     want = value(l.args[1].substr(eq + 1));
                                 }
                                 // The cursor counts the session's events; the record
                                 // keeps the latest of them.
                                 const auto& events = a->events();
                                 const size_t dropped = a->droppedEvents();
                                 // Turns the session-wide cursor into an index of the kept record.
                                 // With 100 events dropped, a cursor of 130 starts at index 30,
                                 // while a cursor of 90 points at events already gone and starts
                                 // at 0. Without the max, 90 - 100 would wrap round in size_t and
                                 // the loop would see nothing.
                                 for (size_t i = std::max(r.m_eventCursor, dropped) - dropped; i < events.size(); ++i) {
                                     if (events[i].name != l.args[0]) continue;
                                     // Moved before the parameter is compared, so an event with
                                     // the wrong value is used up too and the next expect-event
                                     // looks beyond it. Events skipped on the way are also behind
                                     // the cursor: after A, B, C, expecting C and then A fails.
                                     // When no name matches, the cursor stays put.
                                     r.m_eventCursor = dropped + i + 1;
                                     // An empty `param` means the line asked for the name only,
                                     // and then whatever parameter the event carries is accepted.
                                     if (!param.empty() &&
                                         (events[i].parameter != param || !r.compare(events[i].value, "==", want))) {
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
                             },
                             [](const Line& l, std::string& e) {
                                 if (l.args.size() < 2) return true;
                                 size_t eq = l.args[1].find('=');
                                 // A name is required before '=' because the run function reads an
                                 // empty parameter name as no parameter asked for; "=5" would
                                 // otherwise have its value ignored.
                                 if (eq == std::string::npos || eq == 0) {
                                     e = "expected name=value after the event name";
                                     return false;
                                 }
                                 return valueArg(l.args[1].substr(eq + 1), e);
                             }});
        ScenarioRunner::addCommand("expect-no-event", {1, 1, false, [](ScenarioRunner& r, const Line& l) {
                                       // With no local record there is nothing to search and the
                                       // line passes, where expect-event would fail.
                                       if (LocalAnalytics* a = analytics(r.world()).local()) {
                                           const auto& events = a->events();
                                           const size_t dropped = a->droppedEvents();
                                           // Covers the events after the last one an expect-event
                                           // matched, not the whole session, using the same index
                                           // conversion. The cursor is left alone, so several
                                           // expect-no-event lines can examine the same stretch.
                                           for (size_t i = std::max(r.m_eventCursor, dropped) - dropped; i < events.size(); ++i)
                                               if (events[i].name == l.args[0]) {
                                                   r.fail(l, "expectation failed: event " + l.args[0] + " was logged");
                                                   return true;
                                               }
                                       }
                                       r.pass();
                                       return true;
                                   }});
    }

    // The render settings as the RenderSettings component names them; with
    // no world, the names alone (for the parse-time check).
    static Json renderSettingsJson(World* world) {
        // Stands in when there is no world, so that the check can learn the names before any game
        // exists. It must live as long as `s` and `fog`, which refer to it in that case; the
        // returned Json is built before they go out of scope.
        RenderSettingsState defaults;
        const RenderSettingsState& s = world ? renderSettings(*world) : defaults;
        const render::FogSettings& fog = s.fogSettings();
        // These keys are the one list of settings for both parsing and running, so adding an entry
        // here makes it available to expect-render at once. Renaming a key breaks the scenarios
        // that use it. fogMode is cast to int, so scenarios compare it with a number.
        return Json{{"fog", s.fog()},
                    {"fogMode", static_cast<int>(s.fogMode())},
                    {"fogDensity", s.fogDensity()},
                    {"fogStartDistance", fog.start},
                    {"fogEndDistance", fog.end},
                    {"fogColor", fields::toJson(s.fogColor())},
                    {"ambientLight", fields::toJson(s.ambientLight)},
                    {"cameraLight", s.cameraLight},
                    {"qualityLevel", s.qualityLevel()},
                    {"brightness", s.brightness()}};
    }
    // Lets the run function pass the world it holds by reference, while the check passes nullptr
    // to the pointer form.
    static Json renderSettingsJson(World& world) { return renderSettingsJson(&world); }
};

void registerBuiltinScenarioCommands() {
    // Commands are registered through a static function, not per runner, while every
    // ScenarioRunner constructor calls this one. The flag makes the second and later calls do
    // nothing.
    static bool done = false;
    if (done) return;
    done = true;
    ScenarioBuiltins::setup();
    ScenarioBuiltins::time();
    ScenarioBuiltins::members();
    ScenarioBuiltins::objects();
    ScenarioBuiltins::state();
    ScenarioBuiltins::events();
}

}  // namespace ah
