// Animator: plays a controller (anim_controller.h) on its entity and children.
//
// Contract:
// - Parameters are the controller's. Setting one the controller does not
//   declare, or with the wrong type, logs one line per name and does nothing.
// - A trigger stays set until a transition that tests it is taken (which
//   clears it) or it is reset. Parameters keep their values while the animator
//   is disabled or its entity inactive, so a trigger set then waits.
// - Enabled (or its entity activated) again, the animator starts over from the
//   entry state at time 0, with no blend.
// - Each frame, in the animation phase (see world.h), an enabled animator on
//   an active entity: advances its state time by dt * speed * state speed
//   (a state entered in frame N first advances in frame N+1); fires the clip
//   events its time has reached; finishes a blend whose duration has passed;
//   and, when not blending, takes the first transition whose conditions hold
//   ("any" transitions first, then the current state's, in authored order).
//   Then it poses its targets: the blend of the source and destination
//   states, linear over the duration. A running blend is not interrupted.
// - A channel that the playing states leave alone returns to its rest value:
//   the target's local value when the animator first played.
// - A clip event at time e fires once per pass in the first frame whose state
//   time is at least e (within 1e-6), on the first component of this entity
//   declaring the operation (or the named component type), enabled or not.
//   An event that disables or destroys the animator ends its frame's work.
// - Targets are resolved by path when the animator first plays; a missing one
//   logs one line and its channels are skipped. Writes that would not change
//   a target's local value are left out, so a settled door does not bump its
//   transform's version.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/anim_controller.h"
#include "platform/core/component.h"
#include "platform/level/level.h"

namespace ah {

class AnimationSystem;
class PoseTarget;

class Animator final : public Component, public LevelCheckable {
public:
    // --- fields ---
    nlohmann::json controller;   // inline controller (object, or its JSON text); wins over controllerFile
    std::string controllerFile;  // e.g. "assets/animations/door.json", relative to the asset root
    float speed = 1;             // playback speed; 0 freezes; negative counts as 0

    ~Animator() override;

    void describe(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // --- parameters ---
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetTrigger(const std::string& name) const;  // set and not yet consumed

    // --- inspection (tests, scenarios, tools) ---
    // The loaded controller (null when none could be loaded).
    const AnimController* controllerData() const { return m_controller.get(); }
    // The playing state (the source while blending); empty without a controller.
    std::string currentStateName() const;
    // The state being blended to; empty when not blending.
    std::string nextStateName() const;
    bool isInTransition() const { return m_next >= 0; }
    // Seconds the current state has played (animator time), and that divided by its clip length.
    double stateTime() const { return m_time; }
    double normalizedTime() const;
    // Every parameter by name: bools and triggers (set, not yet consumed) as
    // true/false, floats and integers as numbers.
    Json parameterValues() const;

    // Called by the AnimationSystem once per frame.
    void evaluate(float dt);

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct Binding {
        Handle<Entity> target;
        PoseTarget* pose = nullptr;  // a model's node instead of an entity
        int part = -1;
        AnimChannelKind kind = AnimChannelKind::Rotation;
        Vec3 restVec;
        Quat restQuat;
        // Last write, to leave out writes that change nothing.
        bool written = false;
        Vec3 lastVec, readBackVec;
        Quat lastQuat, readBackQuat;
        // The value the last pose sampled (blend included).
        Vec3 sampledVec;
        Quat sampledQuat;
    };
    // What the last pose sampled at: the same clips at the same times sample
    // the same values, so a resting animator (a door shut, a clip held at
    // its end) takes its samples once.
    struct SampledAt {
        bool valid = false;
        int state = -1, next = -1;
        float tA = 0, tB = 0, weight = 0;
    };

    // Loads the controller on first use (awake, or a parameter call before it).
    bool ensureController() const;
    std::shared_ptr<const AnimController> loadController(std::vector<std::string>& errors) const;
    int param(const std::string& name, AnimParamType type, const char* op) const;
    void bind();
    void restart();
    bool fireEvents(int state, double from, double to, uint64_t generation);
    bool conditionsHold(const AnimTransition& t) const;
    const AnimTransition* chooseTransition() const;
    void pose();
    static bool sameSample(const SampledAt& a, const SampledAt& b);
    bool stillPlaying(uint64_t generation) const;
    void warnOnce(const std::string& key, const std::string& line) const;

    mutable std::shared_ptr<const AnimController> m_controller;
    mutable bool m_loadTried = false;
    mutable std::vector<ParamValue> m_params;
    std::vector<Binding> m_bindings;  // one per controller channel
    bool m_bound = false;
    SampledAt m_sampledAt;

    int m_state = -1;
    double m_time = 0;
    int m_next = -1;  // blend destination, or -1
    double m_nextTime = 0;
    double m_blendTime = 0;
    float m_blendDuration = 0;
    bool m_fresh = true;  // (re)started: the first evaluation poses time 0 without advancing
    uint64_t m_generation = 0;  // bumped by every restart, so an event's restart ends the old pass

    AnimationSystem* m_system = nullptr;  // set while registered
    mutable std::vector<std::string> m_warned;
};

}  // namespace ah
