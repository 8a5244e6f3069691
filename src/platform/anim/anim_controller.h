// Animation controllers: the shared, read-only data an Animator plays.
//
// A controller is JSON (inline in an Animator, or a file under
// assets/animations/ that several animators share):
//
//   {
//     "parameters": {"Opened": "bool", "Run": "trigger",
//                    "Speed": {"type": "float", "default": 0}, "Count": "int"},
//     "entry": "Closed",                       // first state; default: the first listed
//     "clips": {
//       "swing": {"length": 1.0, "loop": false,  // seconds; default: the last key or event
//                 "tracks": [{"path": "Leaf",   // "" = the animator's own entity; "Body/ArmL"
//                             "rotation": [[0, [0, 0, 0]], [1, [0, -90, 0]]],  // [time, Euler degrees]
//                             "position": [[0, [0, 0, 0]]],                      // [time, local position]
//                             "scale":    [[0, [1, 1, 1]]]}],
//                 "events": [{"time": 0.5, "function": "Creak", "component": "DoorSound",
//                             "args": []}]}
//     },
//     "states": [{"name": "Closed", "clip": "shut"}, {"name": "Open", "clip": "swing", "speed": 1}],
//     "transitions": [
//       {"from": "Closed", "to": "Open", "conditions": ["Opened == true"], "duration": 0.1},
//       {"from": "any", "to": "Stunned", "conditions": ["Stan"]},
//       {"from": "Attack", "to": "Idle", "exitTime": 1.0}
//     ]
//   }
//
// A controller may take clips from a model file: "model":
// "assets/models/teacher.gltf" at the top, and in a clip "source": "walk"
// (the model's animation of that name). Its tracks animate the model's
// nodes by path; "length", "loop" and "events" are authored as for any clip
// (the length defaults to the animation's).
//
// Conditions, all of which must hold: "Name" (a trigger is set, or a bool is
// true), "!Name" (a bool is false), "Name == true|false", "Name == 3",
// "Name != 3", "Name > 0.5" (also <, >=, <=; floats and ints).
// Keys are linear in position and scale and slerped in rotation, so
// neighbouring rotation keys should be less than 180 degrees apart. Before
// the first key a track holds its first value, after the last its last.
//
// Faults in the data are reported with their place; the faulty element (a
// key, track, event, condition, transition or state) is left out and the rest
// still plays. Only JSON that does not parse, or a controller without any
// state, yields no controller at all.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ah {

enum class AnimParamType { Trigger, Bool, Float, Int };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimChannelKind { Position, Rotation, Scale };

// One animated property of one target; a controller lists every channel any
// of its clips animates, so that a state that leaves a channel alone returns
// it to its rest value.
struct AnimChannel {
    std::string path;  // relative to the animator's entity; "" is the entity itself
    AnimChannelKind kind = AnimChannelKind::Rotation;
};

template <class T>
struct AnimKey {
    float time = 0;  // seconds into the clip
    T value{};
};

struct AnimCurve {
    int channel = -1;                       // index into AnimController::channels
    std::vector<AnimKey<Vec3>> vec3Keys;    // position or scale
    std::vector<AnimKey<Quat>> quatKeys;    // rotation
};

struct AnimEvent {
    float time = 0;          // seconds into the clip
    std::string function;    // operation name, as the component declares it
    std::string component;   // registered type name; empty = the first component that has `function`
    nlohmann::json args = nlohmann::json::array();
};

struct AnimClip {
    std::string name;
    float length = 0;  // seconds, >= 0
    bool loop = false;
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;  // sorted by time
    std::vector<int> channelCurve;  // per controller channel: index into curves, or -1
};

enum class AnimCondOp { True, False, Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };

struct AnimCondition {
    int param = -1;
    AnimCondOp op = AnimCondOp::True;
    float value = 0;  // compared with float and int parameters
    std::string text;  // as authored, for messages
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimCondition> conditions;
    float duration = 0;     // blend time in animator seconds (scaled by the animator's speed), >= 0
    float exitTime = -1;    // fraction of the source clip that must have played; < 0: none
    bool canTransitionToSelf = false;  // only for "any" transitions
};

struct AnimState {
    std::string name;
    int clip = -1;      // index into clips; -1: the state poses nothing but rest values
    float speed = 1;    // multiplies the animator's speed, >= 0
};

class AnimController {
public:
    std::vector<AnimParameter> parameters;
    std::vector<AnimChannel> channels;
    std::vector<AnimClip> clips;
    std::vector<AnimState> states;
    // In authored order; "any" transitions are checked before a state's own.
    std::vector<AnimTransition> anyTransitions;
    std::vector<std::vector<AnimTransition>> stateTransitions;  // per state
    int entry = 0;

    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;
};

// Parses a controller. `source` names it in messages ("assets/animations/door.json").
// Faults go to `errors` (each with its place); null when nothing playable is left.
std::shared_ptr<const AnimController> parseAnimController(const nlohmann::json& j, const std::string& source,
                                                          std::vector<std::string>& errors);

// Where controller files are found: an absolute path as it is, a relative
// one under this root. Default: $AH_ROOT, else the working directory. The
// application sets it to its root (the folder holding levels/ and assets/).
void setAnimationAssetRoot(std::filesystem::path root);
std::filesystem::path animationAssetRoot();
std::filesystem::path resolveAnimationFile(const std::string& file);

// A controller file, parsed once per process and shared (reparsed when the
// file changes on disk). `errors` receives the file's faults on every call.
std::shared_ptr<const AnimController> loadAnimControllerFile(const std::string& file,
                                                             std::vector<std::string>& errors);

// Samples a curve at `time` seconds.
Vec3 sampleVec3(const std::vector<AnimKey<Vec3>>& keys, float time);
Quat sampleQuat(const std::vector<AnimKey<Quat>>& keys, float time);

}  // namespace ah
