/*
 * Reads animation controllers from JSON files and samples their key tracks.
 * loadAnimControllerFile() resolves a path, looks in a cache kept by path and file time, and on a
 * miss reads the text and passes the JSON to parseAnimController(). The parser builds parameters,
 * clips, states and transitions in that order, because the later sections refer to the earlier
 * ones by index. Most faults are added to the caller's error list while the faulty piece is
 * dropped or given a default, so a usable controller can come back together with errors. The
 * sampling functions rely on the time order that the parser gives to JSON keys.
 */
#include "platform/anim/anim_controller.h"
#include "platform/core/checked_read.h"

#include "platform/model/model_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace ah {

namespace {
using Json = nlohmann::json;
// Numbers a float field can hold: JSON numbers reach 1.8e308, and a
// conversion of one past the float range is undefined.
bool isFloat(const Json& j) {
    // The type test comes first because get<double>() throws on a string, a list or an object.
    return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}
bool isInt(const Json& j) {
    if (!j.is_number()) return false;
    // Goes through double so that a whole number written as 3.0 is accepted like 3, while 2.5 is
    // refused. The range test makes the later conversion to int well defined.
    double d = j.get<double>();
    return d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}
}  // namespace


using Json = nlohmann::json;
namespace fs = std::filesystem;

// Returns the index, which is how conditions refer to a parameter, or -1 when the name is unknown.
int AnimController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the index that transitions and the entry store, or -1. states() also uses it on the list
// built so far to find a name given twice.
int AnimController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// --- sampling ------------------------------------------------------------------

namespace {
// Index of the last key at or before `time`, or -1 before the first.
template <class T>
int keyBefore(const std::vector<AnimKey<T>>& keys, float time) {
    // Needs keys in ascending time. The search finds the first key later than `time` and steps
    // back one: for keys at 0, 1, 1 and 2 and time 1 it finds index 3 and returns 2, so the last
    // of several keys at one time wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimKey<T>& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Holds the end keys outside the keyed span; between two keys, `blend`
// mixes them by the fraction of the span passed.
template <class T, class Blend>
T sampleKeys(const std::vector<AnimKey<T>>& keys, float time, Blend blend) {
    // This test must stay first, since front() and back() need at least one key. A track without
    // keys gives a value-initialised T.
    if (keys.empty()) return {};
    int i = keyBefore(keys, time);
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
    const auto& a = keys[static_cast<size_t>(i)];
    const auto& b = keys[static_cast<size_t>(i) + 1];
    float span = b.time - a.time;
    // With keys at 1 and 3, time 1.5 gives 0.5 / 2 = 0.25. The test on the span keeps two keys at
    // one time from causing a division by zero.
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return blend(a.value, b.value, t);
}
}  // namespace

Vec3 sampleVec3(const std::vector<AnimKey<Vec3>>& keys, float time) {
    return sampleKeys(keys, time, [](Vec3 a, Vec3 b, float t) { return lerp(a, b, t); });
}

Quat sampleQuat(const std::vector<AnimKey<Quat>>& keys, float time) {
    // Rotations are blended along the arc, so unit quaternions stay unit ones; mixing their
    // components one by one would not keep that.
    return sampleKeys(keys, time, [](Quat a, Quat b, float t) { return slerp(a, b, t); });
}

// --- parsing -------------------------------------------------------------------

namespace {

// Fills one controller from its JSON, section by section. It holds references to the source name,
// the error list and the controller, so it must not outlive them. Its section methods have to run
// in order: clips before states, parameters and states before transitions, and stateTransitions
// must have one list per state before transitions() runs.
struct Parser {
    const std::string& source;
    std::vector<std::string>& errors;
    AnimController& c;
    std::shared_ptr<const model::ModelData> model;  // where "source" clips come from

    // Appends the tracks of the model's animation `name` to `clip`; returns
    // its length, or -1 when there is no such animation.
    float importClip(const std::string& name, const std::string& where, AnimClip& clip) {
        if (!model) {
            fault(where, "\"source\" needs the controller's \"model\"; the clip has no tracks from it");
            return -1;
        }
        const model::ModelAnimation* a = model->findAnimation(name);
        if (!a) {
            fault(where, "model '" + model->source + "' has no animation '" + name + "'");
            return -1;
        }
        for (const model::ModelChannel& ch : a->channels) {
            // The node's path, not its index, names the channel, so a track in the JSON with the
            // same path and kind meets the imported one.
            const std::string& path = model->nodes[static_cast<size_t>(ch.node)].path;
            AnimCurve curve;
            AnimChannelKind kind = ch.kind == model::ModelChannelKind::Rotation ? AnimChannelKind::Rotation
                                   : ch.kind == model::ModelChannelKind::Translation ? AnimChannelKind::Position
                                                                                      : AnimChannelKind::Scale;
            for (size_t k = 0; k < ch.times.size(); ++k) {
                // A held key ends just before the next one.
                if (ch.step && k > 0) {
                    // A stepped track is turned into blended keys by repeating the old value just
                    // before each change: A at 0 and B at 1 become A at 0, A at 0.9999 and B at 1.
                    // The max() keeps the extra key from falling before its predecessor when two
                    // keys are less than 0.0001 s apart.
                    float t = std::max(ch.times[k - 1], ch.times[k] - 1e-4f);
                    if (kind == AnimChannelKind::Rotation) curve.quatKeys.push_back({t, ch.quats[k - 1]});
                    else curve.vec3Keys.push_back({t, ch.vec3s[k - 1]});
                }
                if (kind == AnimChannelKind::Rotation) curve.quatKeys.push_back({ch.times[k], ch.quats[k]});
                else curve.vec3Keys.push_back({ch.times[k], ch.vec3s[k]});
            }
            // Tested before channelFor(), so a track without keys does not add a channel to the
            // controller.
            if (curve.quatKeys.empty() && curve.vec3Keys.empty()) continue;
            curve.channel = channelFor(path, kind);
            clip.curves.push_back(std::move(curve));
        }
        // This is the length the model states for the animation, which need not be the time of its
        // last key.
        return a->length;
    }

    // Only records the fault. The caller decides whether the piece is left out or gets a default,
    // and parsing goes on.
    void fault(const std::string& where, const std::string& what) {
        errors.push_back(source + ": " + where + ": " + what);
    }

    // An optional true/false member of object `j` (false when absent).
    bool flag(const Json& j, const char* key, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (it->is_boolean()) return it->get<bool>();
        fault(where, std::string("\"") + key + "\" must be true or false; using false");
        return false;
    }

    static bool readVec3(const Json& j, Vec3& out) {
        // `out` is written only after the size and all three numbers have passed, so a refused
        // value leaves it as it was.
        if (!j.is_array() || j.size() != 3) return false;
        for (auto& v : j)
            if (!isFloat(v)) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    void parameters(const Json& j) {
        if (j.is_null()) return;
        if (!j.is_object()) {
            fault("parameters", "expected an object of name: type");
            return;
        }
        for (auto& [name, spec] : j.items()) {
            AnimParameter p;
            p.name = name;
            // Two spellings are accepted: a plain type name such as "bool", or an object such as
            // {"type": "float", "default": 0.5}. The conditional yields a temporary, which the
            // const reference keeps alive for the rest of this pass.
            const Json& typeJ = spec.is_object() ? spec.value("type", Json()) : spec;
            std::string type = typeJ.is_string() ? typeJ.get<std::string>() : "";
            if (type == "trigger") p.type = AnimParamType::Trigger;
            else if (type == "bool") p.type = AnimParamType::Bool;
            else if (type == "float") p.type = AnimParamType::Float;
            else if (type == "int") p.type = AnimParamType::Int;
            else {
                fault("parameter '" + name + "'", "type must be trigger, bool, float or int");
                // The parameter is dropped, so a condition that names it later fails too and takes
                // its transition along.
                continue;
            }
            if (spec.is_object() && spec.contains("default")) {
                const Json& d = spec["default"];
                // No case here accepts a trigger, so a default given to one is reported. The
                // parameter is kept even when its default is refused.
                bool ok = (p.type == AnimParamType::Bool && d.is_boolean()) ||
                          (p.type == AnimParamType::Float && isFloat(d)) || (p.type == AnimParamType::Int && isInt(d));
                if (!ok) fault("parameter '" + name + "'", "default does not match its type; using 0/false");
                else if (p.type == AnimParamType::Bool) p.defaultBool = d.get<bool>();
                else if (p.type == AnimParamType::Float) p.defaultFloat = d.get<float>();
                else p.defaultInt = d.get<int>();
            }
            c.parameters.push_back(std::move(p));
        }
    }

    int channelFor(const std::string& path, AnimChannelKind kind) {
        // The channel list is shared by the clips: two clips that both rotate "Arm" get the same
        // index. Channels are only ever appended, so an index handed out earlier stays valid.
        for (size_t i = 0; i < c.channels.size(); ++i)
            if (c.channels[i].path == path && c.channels[i].kind == kind) return static_cast<int>(i);
        c.channels.push_back({path, kind});
        return static_cast<int>(c.channels.size()) - 1;
    }

    // Reads [[time, [x, y, z]], ...]; drops malformed keys. Returns the last key time.
    template <class T, class Conv>
    float keys(const Json& j, const std::string& where, std::vector<AnimKey<T>>& out, Conv conv) {
        float last = 0;
        if (!j.is_array()) {
            fault(where, "expected a list of [time, [x, y, z]] keys");
            return last;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& k = j[i];
            Vec3 v;
            // The order of the tests matters: the list and its size are checked before its
            // elements are used, and the number before it is converted.
            if (!k.is_array() || k.size() != 2 || !isFloat(k[0]) || k[0].get<float>() < 0 || !readVec3(k[1], v)) {
                fault(where + " key " + std::to_string(i), "expected [time >= 0, [x, y, z]]; key left out");
                continue;
            }
            out.push_back({k[0].get<float>(), conv(v)});
        }
        // keyBefore() searches by halves and needs this order. The sort is stable, so keys at the
        // same time stay as written and the later one wins when sampled.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
        if (!out.empty()) last = out.back().time;
        return last;
    }

    // Adds exactly one clip on either way out, even when the JSON is not an object, because
    // parseChecked() has already noted the index this clip will take. Faulty tracks and events are
    // left out singly and the rest of the clip is kept.
    void clip(const std::string& name, const Json& j) {
        std::string where = "clip '" + name + "'";
        AnimClip clip;
        clip.name = name;
        if (!j.is_object()) {
            fault(where, "expected an object; clip is empty");
            c.clips.push_back(std::move(clip));
            return;
        }
        clip.loop = flag(j, "loop", where);
        float longest = 0;
        if (j.contains("source")) {
            // A failed import returns -1, which max() discards against the starting 0.
            if (!j["source"].is_string()) fault(where, "\"source\" must name an animation of the model");
            else longest = std::max(longest, importClip(j["source"].get<std::string>(), where, clip));
        }
        const Json& tracks = j.value("tracks", Json::array());
        if (!tracks.is_array()) fault(where, "\"tracks\" must be a list");
        // The list test is repeated in the loop condition because size() on an object counts its
        // members; a value that is not a list is reported once and then skipped.
        for (size_t ti = 0; tracks.is_array() && ti < tracks.size(); ++ti) {
            const Json& t = tracks[ti];
            std::string tw = where + " track " + std::to_string(ti);
            if (!t.is_object() || (t.contains("path") && !t["path"].is_string())) {
                fault(tw, "expected {\"path\": \"Child/Part\", \"rotation\"|\"position\"|\"scale\": keys}; left out");
                continue;
            }
            std::string path = t.value("path", "");
            tw += " ('" + path + "')";
            bool any = false;
            // One track may carry up to three kinds of keys; each kind becomes a curve with a
            // channel of its own.
            for (auto [key, kind] : {std::pair{"position", AnimChannelKind::Position},
                                     std::pair{"rotation", AnimChannelKind::Rotation},
                                     std::pair{"scale", AnimChannelKind::Scale}}) {
                if (!t.contains(key)) continue;
                any = true;
                AnimCurve curve;
                float last;
                // Rotations are written as Euler angles and turned into quaternions here, once, so
                // sampling can blend them directly.
                if (kind == AnimChannelKind::Rotation)
                    last = keys(t[key], tw + " " + key, curve.quatKeys, [](Vec3 e) { return Quat::euler(e); });
                else
                    last = keys(t[key], tw + " " + key, curve.vec3Keys, [](Vec3 v) { return v; });
                // Happens when the list is empty or each key in it was refused. No channel is made
                // and the clip's length is not affected.
                if (curve.quatKeys.empty() && curve.vec3Keys.empty()) continue;
                longest = std::max(longest, last);
                curve.channel = channelFor(path, kind);
                clip.curves.push_back(std::move(curve));
            }
            if (!any) fault(tw, "animates nothing (no position, rotation or scale keys)");
        }
        const Json& events = j.value("events", Json::array());
        if (!events.is_array()) fault(where, "\"events\" must be a list");
        for (size_t ei = 0; events.is_array() && ei < events.size(); ++ei) {
            const Json& e = events[ei];
            std::string ew = where + " event " + std::to_string(ei);
            // contains() has to come before each lookup, because operator[] on a const JSON object
            // requires the key to exist.
            if (!e.is_object() || !e.contains("time") || !isFloat(e["time"]) || e["time"].get<float>() < 0 ||
                !e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty()) {
                fault(ew, "expected {\"time\": seconds >= 0, \"function\": \"Name\"}; left out");
                continue;
            }
            AnimEvent ev;
            ev.time = e["time"].get<float>();
            ev.function = e["function"].get<std::string>();
            if (e.contains("component")) {
                if (!e["component"].is_string()) {
                    fault(ew, "\"component\" must be a type name; left out");
                    continue;
                }
                ev.component = e["component"].get<std::string>();
            }
            if (e.contains("args")) {
                if (!e["args"].is_array()) {
                    fault(ew, "\"args\" must be a list; left out");
                    continue;
                }
                ev.args = e["args"];
            }
            // An event can lengthen the clip: with the last key at 1.0 and an event at 1.2 the
            // length becomes 1.2, so the event lies within the clip.
            longest = std::max(longest, ev.time);
            clip.events.push_back(std::move(ev));
        }
        // Events with the same time keep the order in which the file lists them.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        clip.length = longest;
        // A valid length replaces the derived one in either direction. With the last key at 1.2, a
        // length of 2 gives 2 and a length of 1 gives 1; keys past the end are not removed.
        if (j.contains("length")) {
            if (!isFloat(j["length"]) || j["length"].get<float>() < 0)
                fault(where, "\"length\" must be seconds >= 0; using the last key");
            else clip.length = j["length"].get<float>();
        }
        c.clips.push_back(std::move(clip));
    }

    void states(const Json& j, const std::map<std::string, int>& clipIndex) {
        if (j.is_null()) return;  // reported as "no state"
        if (!j.is_array()) {
            fault("states", "expected a list of {\"name\", \"clip\"}");
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& s = j[i];
            std::string where = "state " + std::to_string(i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
                fault(where, "expected {\"name\": \"...\", \"clip\": \"...\"}; left out");
                continue;
            }
            AnimState st;
            st.name = s["name"].get<std::string>();
            where = "state '" + st.name + "'";
            // Keeps state names unique, so that a transition's "from" or "to" can mean only one
            // state.
            if (c.findState(st.name) >= 0) {
                fault(where, "listed twice; the second is left out");
                continue;
            }
            if (s.contains("clip") && !s["clip"].is_null()) {
                // A clip entry that is not a string is treated like an unknown name. In both cases
                // the state is still added and only its clip stays unset, so transitions to it
                // remain valid.
                auto it = s["clip"].is_string() ? clipIndex.find(s["clip"].get<std::string>()) : clipIndex.end();
                if (it == clipIndex.end()) fault(where, "no clip named " + s["clip"].dump() + "; the state poses rest values");
                else st.clip = it->second;
            }
            if (s.contains("speed")) {
                if (!isFloat(s["speed"]) || s["speed"].get<float>() < 0) fault(where, "\"speed\" must be >= 0; using 1");
                else st.speed = s["speed"].get<float>();
            }
            c.states.push_back(std::move(st));
        }
    }

    // Splits the text at white space, so the spaces around an operator are required: "speed > 0.5"
    // gives three parts, while "speed>0.5" is one part and is looked up as a parameter of that
    // name. On failure `err` holds the reason and the caller drops the transition.
    bool condition(const std::string& text, AnimCondition& out, std::string& err) {
        std::istringstream in(text);
        std::vector<std::string> tok;
        for (std::string t; in >> t;) tok.push_back(t);
        out.text = text;
        if (tok.size() != 1 && tok.size() != 3) {
            err = "expected \"Name\", \"!Name\" or \"Name <op> value\"";
            return false;
        }
        std::string name = tok[0];
        // The leading "!" is taken off only when the name stands alone; in a comparison it stays
        // part of the name.
        bool negate = tok.size() == 1 && !name.empty() && name[0] == '!';
        if (negate) name.erase(0, 1);
        out.param = c.findParameter(name);
        if (out.param < 0) {
            err = "no parameter named '" + name + "'";
            return false;
        }
        AnimParamType type = c.parameters[static_cast<size_t>(out.param)].type;
        if (tok.size() == 1) {
            // "!Name" is allowed for a bool but not for a trigger, and a float or an int always
            // needs a comparison.
            if (type == AnimParamType::Trigger && !negate) out.op = AnimCondOp::True;
            else if (type == AnimParamType::Bool) out.op = negate ? AnimCondOp::False : AnimCondOp::True;
            else {
                err = "a bare name tests a trigger or a bool";
                return false;
            }
            return true;
        }
        const std::string& op = tok[1];
        const std::string& val = tok[2];
        if (type == AnimParamType::Trigger) {
            err = "a trigger is tested by its bare name";
            return false;
        }
        if (type == AnimParamType::Bool) {
            if ((op != "==" && op != "!=") || (val != "true" && val != "false")) {
                err = "a bool is compared with == or != true/false";
                return false;
            }
            // Four spellings come down to two tests: "== true" and "!= false" give True, "==
            // false" and "!= true" give False.
            out.op = ((op == "==") == (val == "true")) ? AnimCondOp::True : AnimCondOp::False;
            return true;
        }
        char* end = nullptr;
        out.value = std::strtof(val.c_str(), &end);
        // The whole part must be used up by the conversion, so "0.5x" is refused instead of being
        // read as 0.5.
        if (end == val.c_str() || *end != '\0') {
            err = "'" + val + "' is not a number";
            return false;
        }
        // The four ordering operators serve floats and ints alike; equality is kept to ints, since
        // a float seldom meets a value exactly.
        if (op == ">") out.op = AnimCondOp::Greater;
        else if (op == "<") out.op = AnimCondOp::Less;
        else if (op == ">=") out.op = AnimCondOp::GreaterEqual;
        else if (op == "<=") out.op = AnimCondOp::LessEqual;
        else if (op == "==" && type == AnimParamType::Int) out.op = AnimCondOp::Equal;
        else if (op == "!=" && type == AnimParamType::Int) out.op = AnimCondOp::NotEqual;
        else {
            err = "operator '" + op + "' does not apply to a " + (type == AnimParamType::Int ? "int" : "float");
            return false;
        }
        return true;
    }

    void transitions(const Json& j) {
        if (j.is_null()) return;
        if (!j.is_array()) {
            fault("transitions", "expected a list");
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& t = j[i];
            std::string where = "transition " + std::to_string(i);
            if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
                !t["to"].is_string()) {
                fault(where, "expected {\"from\": state or \"any\", \"to\": state, ...}; left out");
                continue;
            }
            std::string from = t["from"].get<std::string>(), to = t["to"].get<std::string>();
            where += " (" + from + " -> " + to + ")";
            AnimTransition tr;
            // "any" is a reserved word here: as a source it means any state, even if a state
            // carries that name. As a target it is looked up like other names.
            tr.from = from == "any" ? AnimTransition::kAnyState : c.findState(from);
            tr.to = c.findState(to);
            // The source is tested by its text as well as its index, so the marker for any state
            // is not mistaken for a failed lookup.
            if ((from != "any" && tr.from < 0) || tr.to < 0) {
                fault(where, "no state named '" + (tr.to < 0 ? to : from) + "'; left out");
                continue;
            }
            bool ok = true;
            const Json& conds = t.value("conditions", Json::array());
            if (!conds.is_array()) {
                fault(where, "\"conditions\" must be a list of strings; left out");
                continue;
            }
            for (auto& cj : conds) {
                AnimCondition cond;
                std::string err = "expected a string";
                if (!cj.is_string() || !condition(cj.get<std::string>(), cond, err)) {
                    fault(where + " condition " + cj.dump(), err + "; transition left out");
                    // One bad condition drops the whole transition; leaving out just that
                    // condition would give a transition that tests less than the file asks for.
                    ok = false;
                    break;
                }
                tr.conditions.push_back(std::move(cond));
            }
            if (!ok) continue;
            // A bad duration or exit time costs only that value; the transition goes on with its
            // default.
            if (t.contains("duration")) {
                if (!isFloat(t["duration"]) || t["duration"].get<float>() < 0)
                    fault(where, "\"duration\" must be seconds >= 0; using 0");
                else tr.duration = t["duration"].get<float>();
            }
            if (t.contains("exitTime") && !t["exitTime"].is_null()) {
                if (!isFloat(t["exitTime"]) || t["exitTime"].get<float>() < 0)
                    fault(where, "\"exitTime\" must be a fraction >= 0; no exit time");
                else if (tr.from == AnimTransition::kAnyState)
                    fault(where, "an \"any\" transition has no source clip for an exit time; ignored");
                else tr.exitTime = t["exitTime"].get<float>();
            }
            tr.canTransitionToSelf = flag(t, "canTransitionToSelf", where);
            // A negative exit time stands for none. An "any" transition whose only trigger was an
            // exit time ends here as well, because that exit time was ignored above.
            if (tr.conditions.empty() && tr.exitTime < 0) {
                fault(where, "has neither conditions nor an exit time (it would fire every frame); left out");
                continue;
            }
            // Transitions are stored by source state in file order. The index is in range because
            // parseChecked() has sized stateTransitions to the number of states.
            if (tr.from == AnimTransition::kAnyState) c.anyTransitions.push_back(std::move(tr));
            else c.stateTransitions[static_cast<size_t>(tr.from)].push_back(std::move(tr));
        }
    }
};

}  // namespace

namespace {
std::shared_ptr<const AnimController> parseChecked(const Json& j, const std::string& source,
                                                   std::vector<std::string>& errors);
}  // namespace

std::shared_ptr<const AnimController> parseAnimController(const Json& j, const std::string& source,
                                                          std::vector<std::string>& errors) {
    // The parser names each fault it knows; this is the last guard, so that a
    // shape it misses is an error of this controller and never an exception.
    try {
        return parseChecked(j, source, errors);
    } catch (const std::exception& e) {
        // Faults recorded before the exception stay in the list, ahead of this one.
        errors.push_back(source + ": malformed controller: " + e.what());
        return nullptr;
    }
}

namespace {
std::shared_ptr<const AnimController> parseChecked(const Json& j, const std::string& source,
                                                   std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back(source + ": a controller is a JSON object");
        return nullptr;
    }
    auto c = std::make_shared<AnimController>();
    Parser p{source, errors, *c, nullptr};
    if (j.contains("model")) {
        std::string error;
        // A model that fails to load is not fatal: the pointer stays null, and each clip that asks
        // for a "source" reports that in turn.
        if (!j["model"].is_string()) p.fault("model", "expected the path of a model file");
        else if (!(p.model = model::loadModelFile(j["model"].get<std::string>(), error))) p.fault("model", error);
    }
    p.parameters(j.value("parameters", Json()));
    std::map<std::string, int> clipIndex;
    const Json& clips = j.value("clips", Json::object());
    if (!clips.is_object()) p.fault("clips", "expected an object of name: clip");
    else
        for (auto& [name, cj] : clips.items()) {
            // Taken before the call, while size() is still the index that clip() is about to fill.
            clipIndex[name] = static_cast<int>(c->clips.size());
            p.clip(name, cj);
        }
    // Waits until the last clip is read, because each clip may add channels and the table needs an
    // entry for every one. If the first clip uses channels 0 and 1 and the second adds channel 2,
    // the first clip's table is 0, 1, -1, where -1 means that it has no curve there.
    for (AnimClip& clip : c->clips) {
        clip.channelCurve.assign(c->channels.size(), -1);
        // A later curve overwrites an earlier one for the same channel. Imported curves come first
        // in the list, so a track written in the JSON takes the place of the model's.
        for (size_t i = 0; i < clip.curves.size(); ++i)
            clip.channelCurve[static_cast<size_t>(clip.curves[i].channel)] = static_cast<int>(i);
    }
    p.states(j.value("states", Json()), clipIndex);
    // Besides a top level that is not an object, this is the one fault found here that yields no
    // controller; without a state there is nothing to enter.
    if (c->states.empty()) {
        p.fault("states", "the controller has no state");
        return nullptr;
    }
    // Must come after states() and before transitions(), which indexes this list directly. A state
    // without transitions keeps an empty list.
    c->stateTransitions.resize(c->states.size());
    if (j.contains("entry")) {
        // A missing "entry" is no fault and leaves the controller's default; a value that is not a
        // string is reported like an unknown name.
        int e = j["entry"].is_string() ? c->findState(j["entry"].get<std::string>()) : -1;
        if (e < 0) p.fault("entry", "no state named " + j["entry"].dump() + "; using the first state");
        else c->entry = e;
    }
    p.transitions(j.value("transitions", Json()));
    return c;
}
}  // namespace

// --- files -----------------------------------------------------------------------

namespace {
fs::path& assetRootStorage() {
    // Set up once, on first use: AH_ROOT if it is set and not empty, otherwise the working
    // directory at that moment. Later changes to either have no effect; only
    // setAnimationAssetRoot() changes the root after that.
    static fs::path root = [] {
        if (const char* env = std::getenv("AH_ROOT"); env && *env) return fs::path(env);
        std::error_code ec;
        // The form with an error code does not throw; on failure it gives an empty path.
        return fs::current_path(ec);
    }();
    return root;
}

// One parse result, good or bad. The errors are kept beside the controller so that a later load
// from the cache can report them again.
struct CachedFile {
    fs::file_time_type stamp;
    std::shared_ptr<const AnimController> controller;
    std::vector<std::string> errors;
};
}  // namespace

// Affects relative paths resolved from now on. The cache goes by the resolved path, so files of
// the former root are not mixed up with those of the new one.
void setAnimationAssetRoot(fs::path root) { assetRootStorage() = std::move(root); }
fs::path animationAssetRoot() { return assetRootStorage(); }

fs::path resolveAnimationFile(const std::string& file) {
    fs::path p(file);
    // An absolute path is used as it is, whatever the root.
    return p.is_absolute() ? p : assetRootStorage() / p;
}

std::shared_ptr<const AnimController> loadAnimControllerFile(const std::string& file,
                                                             std::vector<std::string>& errors) {
    // Main thread only, like everything that loads content.
    static std::map<fs::path, CachedFile> cache;
    fs::path path = resolveAnimationFile(file);
    std::error_code ec;
    // The file time is asked for on each call, even for a cached file, so an edited controller is
    // read again at its next load. It is taken before the reading: a write that lands in between
    // leaves an older stamp here, and the next load reads the file again.
    auto stamp = fs::last_write_time(path, ec);
    if (ec) {
        errors.push_back(file + ": controller file not found (looked at " + path.string() + ")");
        // A missing file is not cached, so it is found as soon as it exists.
        return nullptr;
    }
    auto it = cache.find(path);
    if (it == cache.end() || it->second.stamp != stamp) {
        CachedFile entry;
        entry.stamp = stamp;
        std::string text, why;
        Json j;
        // Each step runs only if the one before it succeeded. A failure leaves the controller
        // null, and that result is cached too, so a broken file is not parsed again until its time
        // changes.
        if (ReadResult read = readContentFile(path, content_limits::kControllerBytes, text); !read)
            entry.errors.push_back(file + ": the controller file " + read.error + " (" + path.string() + ")");
        else if (!parseContentJson(text, j, why))
            entry.errors.push_back(file + ": " + why);
        else
            entry.controller = parseAnimController(j, file, entry.errors);
        // Replaces an outdated entry. Whoever still holds the former controller keeps it alive
        // through the shared pointer and does not see the new one without loading again.
        it = cache.insert_or_assign(path, std::move(entry)).first;
    }
    // Runs for cached results as well, so each caller gets the file's faults and not just the
    // first. They are appended, and what the list already held is kept.
    errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.controller;
}

}  // namespace ah
