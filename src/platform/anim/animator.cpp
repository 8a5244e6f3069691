/*
 * Plays a state machine of keyframe clips on an entity, its children or the nodes of its model.
 * The controller and its parameter values are loaded once on demand; enabling restarts playback at
 * the entry state and registers with the world's animation system. That system calls evaluate,
 * which advances the clocks, fires the events passed, tests transitions against the parameters and
 * poses the bound channels. Events run component methods that may disable or restart this
 * animator, so a generation counter tells evaluate when to abandon the frame. Parameter setters
 * just store values, which matter when transitions are next tested.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/animation_system.h"
#include "platform/core/checked_read.h"
#include "platform/core/log.h"
#include "platform/core/pose_target.h"
#include "platform/fields/field.h"

namespace ah {

namespace {
// The first component of `e` whose parts can be posed by path and that has `path`.
PoseTarget* poseTargetFor(const Entity& e, const std::string& path, int& part) {
    for (auto& c : e.components())
        if (auto* t = dynamic_cast<PoseTarget*>(c.get()))
            if ((part = t->findPosePart(path)) >= 0) return t;
    // A failed search leaves the last component's negative answer in `part`, or nothing at all if
    // no component can be posed, so it is set explicitly.
    part = -1;
    return nullptr;
}
}  // namespace

namespace {

constexpr double kTimeEpsilon = 1e-6;

// The inline controller, authored as a JSON object (or its text).
class ControllerField final : public Field {
public:
    ControllerField(const char* name, Json& ref) : Field(name), m_ref(ref) {}
    std::string typeName() const override { return "controller (JSON object)"; }
    Json read() const override { return m_ref; }
    bool write(const Json& v, RefResolver*, std::string& err) override {
        if (v.is_null() || v.is_object()) {
            m_ref = v;
            return true;
        }
        // Text is parsed into a temporary, so a failed write leaves the current controller value
        // untouched. Text that parses to something other than an object or null, such as an array,
        // falls through to the general error below.
        if (v.is_string()) {
            Json parsed;
            std::string why;
            if (!parseContentJson(v.get<std::string>(), parsed, why)) {
                err = "the controller text: " + why;
                return false;
            }
            if (parsed.is_object() || parsed.is_null()) {
                m_ref = std::move(parsed);
                return true;
            }
        }
        err = "expected a controller object (or its JSON text)";
        return false;
    }

private:
    Json& m_ref;
};

// Walks one child name per path segment. "Body/ArmL" looks up "Body" from 0 to 4, then "ArmL" from
// 5 to 9, and start becomes 10, which ends the loop. An empty path never enters the loop and
// yields the root itself; a missing child makes `e` null and stops the walk.
Entity* findByPath(Entity& root, const std::string& path) {
    Entity* e = &root;
    size_t start = 0;
    while (e && start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        e = e->child(std::string_view(path).substr(start, slash - start));
        start = slash + 1;
    }
    return e;
}

// Clip-local sampling time for a state time.
float clipTime(const AnimClip& clip, double t) {
    if (clip.length <= 0) return 0;
    // With a length of 1 and a state time of 2.25, a looping clip is sampled at 0.25 and any other
    // clip at 1, its last pose. State times themselves are never wrapped, which event firing and
    // exit times rely on.
    if (clip.loop) return static_cast<float>(std::fmod(t, static_cast<double>(clip.length)));
    return static_cast<float>(std::min(t, static_cast<double>(clip.length)));
}

// Bit for bit: the times and weight a pose was sampled at.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Component* eventReceiver(Entity& e, const AnimEvent& ev) {
    // A named component is the sole candidate: if it is not found, the other components are not
    // tried.
    if (!ev.component.empty()) return findComponentByTypeName(e, ev.component);
    for (auto& c : e.components()) {
        if (c->destroyed()) continue;
        bool has = false;
        withMethod(*c, ev.function, [&](Method&) { has = true; });
        if (has) return c.get();
    }
    return nullptr;
}

}  // namespace

// The animation system holds a raw pointer to this object, so it must be dropped before the memory
// goes. After onDisable the pointer to the system is already null and nothing happens here.
Animator::~Animator() {
    if (m_system) m_system->remove(*this);
}

// The getters compute their values from live playback when read, whereas the first three entries
// are plain authored data. The setters are exposed as methods so that they can be called by name.
void Animator::describe(FieldVisitor& v) {
    ControllerField f("controller", controller);
    v.visit(f);
    v.field("controllerFile", controllerFile);
    v.field("speed", speed);
    v.getter("state", [this] { return currentStateName(); });
    v.getter("nextState", [this] { return nextStateName(); });
    v.getter("inTransition", [this] { return isInTransition(); });
    v.getter("stateTime", [this] { return stateTime(); });
    v.getter("normalizedTime", [this] { return normalizedTime(); });
    v.getter("parameters", [this] { return parameterValues(); });
    v.method("SetTrigger", *this, &Animator::SetTrigger);
    v.method("ResetTrigger", *this, &Animator::ResetTrigger);
    v.method("SetBool", *this, &Animator::SetBool);
    v.method("SetFloat", *this, &Animator::SetFloat);
    v.method("SetInteger", *this, &Animator::SetInteger);
}

// --- controller ---------------------------------------------------------------

std::shared_ptr<const AnimController> Animator::loadController(std::vector<std::string>& errors) const {
    // An inline controller wins over a file when both are set. Nothing is cached on the animator
    // here, so checkLevel can call this without disturbing playback.
    if (!controller.is_null()) return parseAnimController(controller, "inline controller", errors);
    if (!controllerFile.empty()) return loadAnimControllerFile(controllerFile, errors);
    errors.emplace_back("no controller (set \"controller\" or \"controllerFile\")");
    return nullptr;
}

bool Animator::ensureController() const {
    if (!m_loadTried) {
        // Set before loading, so a controller that fails to load is reported once and not tried
        // again by every parameter call.
        m_loadTried = true;
        std::vector<std::string> errors;
        m_controller = loadController(errors);
        for (auto& e : errors) log::warn("Animator on '", entity().path(), "': ", e);
        // m_params runs parallel to the controller's parameters: the index from findParameter, and
        // the one stored in a condition, addresses both. Replacing one list without rebuilding the
        // other would make conditions read the wrong values.
        m_params.clear();
        if (m_controller)
            for (auto& p : m_controller->parameters) m_params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    return m_controller != nullptr;
}

void Animator::warnOnce(const std::string& key, const std::string& line) const {
    // The key, not the message, decides what counts as a repeat. "param:Speed" and "type:Speed"
    // are separate keys, so an unknown name and a mistyped access are each reported once, however
    // many frames repeat them.
    if (std::find(m_warned.begin(), m_warned.end(), key) != m_warned.end()) return;
    m_warned.push_back(key);
    log::warn("Animator on '", entity().path(), "': ", line);
}

int Animator::param(const std::string& name, AnimParamType type, const char* op) const {
    // Loading on demand lets parameters be set before awake has run. Values stored that early
    // survive, because awake's own call then finds the load already done.
    ensureController();
    int i = m_controller ? m_controller->findParameter(name) : -1;
    if (i < 0) {
        warnOnce("param:" + name, std::string(op) + "(\"" + name + "\"): the controller has no such parameter");
        return -1;
    }
    // The index is returned only when the type matches, since each type lives in its own member of
    // the parameter value. On -1 the setters do nothing and the getters return false or zero.
    AnimParamType actual = m_controller->parameters[static_cast<size_t>(i)].type;
    // GetBool reads a trigger too, as a plain "is it set".
    bool ok = actual == type ||
              (type == AnimParamType::Bool && actual == AnimParamType::Trigger && std::string_view(op) == "GetBool");
    if (!ok) {
        warnOnce("type:" + name, std::string(op) + "(\"" + name + "\"): the parameter has another type");
        return -1;
    }
    return i;
}

// --- parameters -----------------------------------------------------------------

void Animator::SetTrigger(const std::string& name) {
    if (int i = param(name, AnimParamType::Trigger, "SetTrigger"); i >= 0) m_params[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = param(name, AnimParamType::Trigger, "ResetTrigger"); i >= 0) m_params[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = param(name, AnimParamType::Bool, "SetBool"); i >= 0) m_params[static_cast<size_t>(i)].b = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = param(name, AnimParamType::Float, "SetFloat"); i >= 0) m_params[static_cast<size_t>(i)].f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = param(name, AnimParamType::Int, "SetInteger"); i >= 0) m_params[static_cast<size_t>(i)].i = value;
}
bool Animator::GetBool(const std::string& name) const {
    int i = param(name, AnimParamType::Bool, "GetBool");
    return i >= 0 && m_params[static_cast<size_t>(i)].b;
}
float Animator::GetFloat(const std::string& name) const {
    int i = param(name, AnimParamType::Float, "GetFloat");
    return i >= 0 ? m_params[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    int i = param(name, AnimParamType::Int, "GetInteger");
    return i >= 0 ? m_params[static_cast<size_t>(i)].i : 0;
}
bool Animator::GetTrigger(const std::string& name) const {
    int i = param(name, AnimParamType::Trigger, "GetTrigger");
    return i >= 0 && m_params[static_cast<size_t>(i)].b;
}

// --- life cycle -------------------------------------------------------------------

void Animator::awake() { ensureController(); }

// Playback restarts before registration, so the first evaluate starts from the entry state.
// Registering only while m_system is null keeps this animator from being added twice, which the
// system asserts against.
void Animator::onEnable() {
    restart();
    if (!m_system) {
        m_system = &animation(world());
        m_system->add(*this);
    }
}

void Animator::onDisable() {
    if (m_system) m_system->remove(*this);
    // Clearing the pointer makes a second call harmless, as when onDestroy follows a disable. It
    // also makes stillPlaying false, which stops an evaluate whose event caused the disable.
    m_system = nullptr;
}

void Animator::onDestroy() { onDisable(); }

// The new generation invalidates an evaluate still on the stack, so it will not carry on with the
// old state. Parameter values, set triggers included, are kept across a restart. Without a
// controller the state is -1 and evaluate returns at once.
void Animator::restart() {
    ++m_generation;
    m_next = -1;
    m_blendTime = 0;
    m_state = m_controller ? m_controller->entry : -1;
    m_time = 0;
    m_fresh = true;
}

// Times and weight are compared by their bits, so a pose counts as unchanged only if sampling
// would receive identical input. An invalid sample matches nothing, which forces sampling after
// bind.
bool Animator::sameSample(const SampledAt& a, const SampledAt& b) {
    return a.valid && b.valid && a.state == b.state && a.next == b.next && sameBits(a.tA, b.tA) &&
           sameBits(a.tB, b.tB) && sameBits(a.weight, b.weight);
}

// Resolves each channel once and records its rest value, the pose used when a state has no curve
// for it. This has to run before the first pose is written, or the rest values would be taken from
// an already animated object.
void Animator::bind() {
    m_bound = true;
    m_sampledAt = {};
    m_bindings.clear();
    for (const AnimChannel& ch : m_controller->channels) {
        Binding b;
        b.kind = ch.kind;
        Entity* t = findByPath(entity(), ch.path);
        // Children take precedence over model nodes: the pose targets are searched only when no
        // child has this path.
        if (!t && (b.pose = poseTargetFor(entity(), ch.path, b.part))) {
            b.restVec = ch.kind == AnimChannelKind::Position ? b.pose->posePosition(b.part) : b.pose->poseScale(b.part);
            b.restQuat = b.pose->poseRotation(b.part);
        } else if (!t) {
            warnOnce("path:" + ch.path, "no child '" + ch.path + "' to animate; its tracks are skipped");
        } else {
            b.target = Handle<Entity>(t);
            Transform& tr = t->transform();
            b.restVec = ch.kind == AnimChannelKind::Position ? tr.localPosition() : tr.localScale();
            b.restQuat = tr.localRotation();
        }
        // Pushed even when nothing was found, because pose uses the same index for bindings and
        // for a clip's channelCurve. Skipping an unresolved channel would shift all later ones
        // onto the wrong curves.
        m_bindings.push_back(b);
    }
}

// --- evaluation ---------------------------------------------------------------------

std::string Animator::currentStateName() const {
    return m_controller && m_state >= 0 ? m_controller->states[static_cast<size_t>(m_state)].name : std::string();
}

std::string Animator::nextStateName() const {
    return m_controller && m_next >= 0 ? m_controller->states[static_cast<size_t>(m_next)].name : std::string();
}

Json Animator::parameterValues() const {
    Json out = Json::object();
    if (!ensureController()) return out;
    for (size_t i = 0; i < m_controller->parameters.size() && i < m_params.size(); ++i) {
        const AnimParameter& p = m_controller->parameters[i];
        const ParamValue& v = m_params[i];
        switch (p.type) {
        case AnimParamType::Trigger:
        case AnimParamType::Bool: out[p.name] = v.b; break;
        case AnimParamType::Float: out[p.name] = v.f; break;
        case AnimParamType::Int: out[p.name] = v.i; break;
        }
    }
    return out;
}

double Animator::normalizedTime() const {
    // The result counts passes and is not wrapped: 3 seconds into a 2 second clip gives 1.5,
    // looping or not. A state without a clip, or with a clip of no length, counts as fully played,
    // so an exit time of up to 1 is met immediately.
    if (!m_controller || m_state < 0) return 0;
    int clip = m_controller->states[static_cast<size_t>(m_state)].clip;
    if (clip < 0) return 1;
    float len = m_controller->clips[static_cast<size_t>(clip)].length;
    return len > 0 ? m_time / len : 1.0;
}

// The generation catches a restart, even one that leaves the animator enabled again, which the
// other two checks would miss.
bool Animator::stillPlaying(uint64_t generation) const {
    return m_generation == generation && m_system && isActiveAndEnabled();
}

// Fires the events of `state` whose time lies in (from, to], each pass of a
// looping clip in turn. False when an event stopped this animator.
bool Animator::fireEvents(int state, double from, double to, uint64_t generation) {
    int ci = m_controller->states[static_cast<size_t>(state)].clip;
    if (ci < 0) return true;
    // Keep the controller alive even if an event swaps it out.
    std::shared_ptr<const AnimController> keep = m_controller;
    const AnimClip& clip = keep->clips[static_cast<size_t>(ci)];
    if (clip.events.empty()) return true;
    double len = clip.length;
    bool loops = clip.loop && len > 0;
    // Passes are numbered from the state's start. For a looping clip of length 1 and a step from
    // 0.9 to 1.2, first is 0 and last is 1; an event at 0.1 falls at 0.1 and 1.1, and just the
    // second lies in range.
    long first = loops ? static_cast<long>(std::floor(std::max(from, 0.0) / len)) : 0;
    long last = loops ? static_cast<long>(std::floor((to + kTimeEpsilon) / len)) : 0;
    // A frame far longer than the clip fires a few passes, not thousands.
    first = std::max(first, last - 3);
    for (long pass = first; pass <= last; ++pass) {
        for (const AnimEvent& ev : clip.events) {
            double at = static_cast<double>(pass) * len + ev.time;
            // The same tolerance is applied at both ends, so an event on a frame boundary fires in
            // the frame that reaches it and not again in the next.
            if (at <= from + kTimeEpsilon || at > to + kTimeEpsilon) continue;
            Component* receiver = eventReceiver(entity(), ev);
            std::string err;
            if (!receiver) {
                warnOnce("event:" + ev.function,
                         "clip '" + clip.name + "' event " + ev.function + ": no component here declares it");
            } else if (!invokeMethod(&entity(), receiver, ev.function, ev.args, err)) {
                warnOnce("event:" + ev.function, "clip '" + clip.name + "' event " + ev.function + ": " + err);
            }
            // Checked after each event, because the method just called may have disabled or
            // restarted this animator. The remaining events are then dropped.
            if (!stillPlaying(generation)) return false;
        }
    }
    return true;
}

bool Animator::conditionsHold(const AnimTransition& t) const {
    // The tolerance lets an exit time of 1.0 be met when summed frame steps land a hair short of
    // the clip's end. A transition with neither exit time nor conditions holds at once.
    if (t.exitTime >= 0 && normalizedTime() < t.exitTime - kTimeEpsilon) return false;
    for (const AnimCondition& c : t.conditions) {
        const ParamValue& v = m_params[static_cast<size_t>(c.param)];
        bool isInt = m_controller->parameters[static_cast<size_t>(c.param)].type == AnimParamType::Int;
        // Ordering tests share one float operand, so an int parameter is converted first: a Count
        // of 3 passes "Count > 2.5".
        float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.op) {
            case AnimCondOp::True: ok = v.b; break;
            case AnimCondOp::False: ok = !v.b; break;
            case AnimCondOp::Equal: ok = v.i == static_cast<int>(c.value); break;
            case AnimCondOp::NotEqual: ok = v.i != static_cast<int>(c.value); break;
            case AnimCondOp::Greater: ok = x > c.value; break;
            case AnimCondOp::Less: ok = x < c.value; break;
            case AnimCondOp::GreaterEqual: ok = x >= c.value; break;
            case AnimCondOp::LessEqual: ok = x <= c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

const AnimTransition* Animator::chooseTransition() const {
    for (const AnimTransition& t : m_controller->anyTransitions) {
        // Without this, an "any" transition on a bool that stays true would re-enter its own
        // target state over and over.
        if (t.to == m_state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t)) return &t;
    }
    // The first match wins, so authored order is priority. The pointer refers into the controller,
    // which the caller must keep alive while using it.
    for (const AnimTransition& t : m_controller->stateTransitions[static_cast<size_t>(m_state)])
        if (conditionsHold(t)) return &t;
    return nullptr;
}

void Animator::evaluate(float dt) {
    if (!m_controller || m_state < 0) return;
    if (!m_bound) bind();
    const uint64_t gen = m_generation;
    // Holds the controller for the whole call, since the references and the chosen transition
    // below point into it.
    std::shared_ptr<const AnimController> keep = m_controller;
    const auto& states = keep->states;
    // A negative speed is treated as zero, so it cannot run the clocks backwards.
    double step = static_cast<double>(std::max(speed, 0.0f)) * dt;

    // The first evaluation after a restart does not advance time, so the entry state is seen at
    // time 0. Starting the range at -1 includes events at 0, which a range starting at 0 would
    // exclude.
    if (m_fresh) {
        m_fresh = false;
        if (!fireEvents(m_state, -1.0, 0.0, gen)) return;
    } else {
        double prev = m_time;
        m_time += step * states[static_cast<size_t>(m_state)].speed;
        if (!fireEvents(m_state, prev, m_time, gen)) return;
        // During a blend both states keep running at their own speeds and both fire events, while
        // the blend clock ignores state speeds: a duration of 0.1 takes 0.1 seconds at animator
        // speed 1, whatever the states use.
        if (m_next >= 0) {
            double prevNext = m_nextTime;
            m_nextTime += step * states[static_cast<size_t>(m_next)].speed;
            if (!fireEvents(m_next, prevNext, m_nextTime, gen)) return;
            m_blendTime += step;
            if (m_blendTime >= m_blendDuration - kTimeEpsilon) {
                // The target keeps the time it reached while blending in, so its motion continues
                // without a jump back to the start.
                m_state = m_next;
                m_time = m_nextTime;
                m_next = -1;
            }
        }
    }

    // Transitions are not tested during a blend, so a blend always runs to its end and a trigger
    // set meanwhile stays set. A blend that finished just above can be followed by a new
    // transition in the same frame.
    if (m_next < 0) {
        if (const AnimTransition* t = chooseTransition()) {
            // Taking a transition consumes the triggers it tested.
            for (const AnimCondition& c : t->conditions)
                if (keep->parameters[static_cast<size_t>(c.param)].type == AnimParamType::Trigger)
                    m_params[static_cast<size_t>(c.param)].b = false;
            if (t->duration > 0) {
                m_next = t->to;
                m_nextTime = 0;
                m_blendTime = 0;
                m_blendDuration = t->duration;
            } else {
                m_state = t->to;
                m_time = 0;
            }
            // The next frame's range starts at 0 and excludes it, so events at the very start of
            // the new state have to fire now.
            if (!fireEvents(t->to, -1.0, 0.0, gen)) return;
        }
    }
    pose();
}

void Animator::pose() {
    const AnimController& c = *m_controller;
    const AnimState& a = c.states[static_cast<size_t>(m_state)];
    const AnimClip* clipA = a.clip >= 0 ? &c.clips[static_cast<size_t>(a.clip)] : nullptr;
    const AnimClip* clipB = nullptr;
    float w = 0;
    if (m_next >= 0) {
        const AnimState& b = c.states[static_cast<size_t>(m_next)];
        clipB = b.clip >= 0 ? &c.clips[static_cast<size_t>(b.clip)] : nullptr;
        // The weight is the target's share: 0.025 seconds into a 0.1 second blend gives 0.25.
        // Clamping keeps it within 0 to 1.
        w = m_blendDuration > 0 ? static_cast<float>(std::clamp(m_blendTime / m_blendDuration, 0.0, 1.0)) : 1.0f;
    }
    float tA = clipA ? clipTime(*clipA, m_time) : 0;
    float tB = clipB ? clipTime(*clipB, m_nextTime) : 0;
    const SampledAt at{true, m_state, m_next, tA, tB, w};
    const bool resampled = !sameSample(m_sampledAt, at);
    m_sampledAt = at;

    for (size_t ch = 0; ch < m_bindings.size(); ++ch) {
        Binding& b = m_bindings[ch];
        // Sampling is skipped when state, times and weight are unchanged, as when a non-looping
        // clip rests on its end. The binding's stored sample is still applied below, so a target
        // moved by other code is put back.
        if (resampled) {
            auto curveOf = [&](const AnimClip* clip) -> const AnimCurve* {
                if (!clip) return nullptr;
                int i = clip->channelCurve[ch];
                return i >= 0 ? &clip->curves[static_cast<size_t>(i)] : nullptr;
            };
            const AnimCurve* ca = curveOf(clipA);
            const AnimCurve* cb = curveOf(clipB);
            if (b.kind == AnimChannelKind::Rotation) {
                Quat q = ca ? sampleQuat(ca->quatKeys, tA) : b.restQuat;
                // A missing curve on either side stands for the rest value, so a channel that just
                // one state animates blends to or from rest instead of snapping.
                if (m_next >= 0) q = slerp(q, cb ? sampleQuat(cb->quatKeys, tB) : b.restQuat, w);
                b.sampledQuat = q;
            } else {
                Vec3 v = ca ? sampleVec3(ca->vec3Keys, tA) : b.restVec;
                if (m_next >= 0) v = lerp(v, cb ? sampleVec3(cb->vec3Keys, tB) : b.restVec, w);
                b.sampledVec = v;
            }
        }
        if (b.pose) {
            // A model's node: no transform version to spare, so every frame writes.
            if (b.kind == AnimChannelKind::Rotation) b.pose->setPoseRotation(b.part, b.sampledQuat);
            else if (b.kind == AnimChannelKind::Position) b.pose->setPosePosition(b.part, b.sampledVec);
            else b.pose->setPoseScale(b.part, b.sampledVec);
            continue;
        }
        Entity* target = b.target.get();
        // Covers channels that bind could not resolve as well as targets that no longer exist.
        if (!target) continue;
        Transform& tr = target->transform();
        if (b.kind == AnimChannelKind::Rotation) {
            const Quat q = b.sampledQuat;
            // The value read back after writing is compared, not the one written, because the
            // transform may not return exactly what it was given. A held pose thus leaves the
            // transform alone, but a change from outside triggers a new write.
            if (b.written && q == b.lastQuat && tr.localRotation() == b.readBackQuat) continue;
            tr.setLocalRotation(q);
            b.lastQuat = q;
            b.readBackQuat = tr.localRotation();
        } else {
            const Vec3 v = b.sampledVec;
            bool isPos = b.kind == AnimChannelKind::Position;
            Vec3 current = isPos ? tr.localPosition() : tr.localScale();
            if (b.written && v == b.lastVec && current == b.readBackVec) continue;
            if (isPos) tr.setLocalPosition(v);
            else tr.setLocalScale(v);
            b.lastVec = v;
            b.readBackVec = isPos ? tr.localPosition() : tr.localScale();
        }
        // Until this is set, the last written and read-back values mean nothing and must not
        // suppress the first write.
        b.written = true;
    }
}

// --- level check ------------------------------------------------------------------------

void Animator::checkLevel(std::vector<std::string>& faults) const {
    std::vector<std::string> errors;
    // Loads separately from ensureController, so faults go to the caller's list instead of the log
    // and the playing controller and parameters stay as they are.
    std::shared_ptr<const AnimController> c = loadController(errors);
    faults.insert(faults.end(), errors.begin(), errors.end());
    if (!c) return;
    std::string source = controller.is_null() ? controllerFile : std::string("inline controller");
    for (const AnimClip& clip : c->clips) {
        std::vector<std::string> reported;
        for (const AnimCurve& curve : clip.curves) {
            const std::string& path = c->channels[static_cast<size_t>(curve.channel)].path;
            int part;
            if (findByPath(entity(), path) || poseTargetFor(entity(), path, part)) continue;
            // A path may carry up to three kinds of channel, each with its own curve, so a missing
            // target is listed once per clip.
            if (std::find(reported.begin(), reported.end(), path) != reported.end()) continue;
            reported.push_back(path);
            faults.push_back(source + ": clip '" + clip.name + "': track target '" + path +
                             "' is neither a child of this object nor a node of its model");
        }
        for (const AnimEvent& ev : clip.events)
            if (!eventReceiver(entity(), ev))
                faults.push_back(source + ": clip '" + clip.name + "': event " + ev.function + " at " +
                                 std::to_string(ev.time) + " s: no component of this object declares it" +
                                 (ev.component.empty() ? "" : " (looked on " + ev.component + ")"));
    }
}

}  // namespace ah
