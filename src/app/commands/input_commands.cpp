// Scenario commands that drive the player as a person would: held axes and
// keys, touches, turning to look at an object, teleporting, and walking to an
// object along the navigation mesh; and a check of what the camera looks at.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "app/commands/commands.h"
#include "app/scenario.h"
#include "enemies/monster_system.h"
#include "enemies/trap_system.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_elements.h"
#include "player/movement.h"

namespace ah {

namespace {

bool number(const std::string& t, float& out) {
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

std::string unquote(const std::string& t) {
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

ScriptedInput* scriptedInput(ScenarioRunner& r, const ScenarioLine& l) {
    ScriptedInput* s = input(r.world()).scripted();
    if (!s) r.fail(l, l.command + " needs the scripted input back end");
    return s;
}

// "@Path" to its entity, failing the line when it is not there.
Entity* entityArg(ScenarioRunner& r, const ScenarioLine& l, const std::string& token) {
    if (token.size() < 2 || token[0] != '@') {
        r.fail(l, l.command + " takes an @Path");
        return nullptr;
    }
    Entity* e = r.world().findPath(token.substr(1));
    if (!e) r.fail(l, "no object at '" + token.substr(1) + "'");
    return e;
}

Movement* playerMovement(ScenarioRunner& r, const ScenarioLine& l) {
    Movement* m = r.world().findComponent<Movement>();
    if (!m) r.fail(l, "no active Movement in the scene");
    return m;
}

// Movement adds its start turn at Start: run the first frame before turning
// the player so that the turn is not added on top of ours.
void ensureStarted(ScenarioRunner& r, Movement& m) {
    if (!m.hasStarted()) r.frame();
}

// Where a look lands on an object: the middle of its first solid collider,
// else its position.
Vec3 aimPoint(Entity& e) {
    for (Collider* c : e.getComponents<Collider>())
        if (!c->isTrigger && !dynamic_cast<CharacterController*>(c)) return e.transform().transformPoint(c->center);
    return e.transform().position();
}

float flatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// "(x, y, z)" or three numbers from args[from].
bool pointArgs(const ScenarioLine& l, size_t from, Vec3& out) {
    if (l.args.size() == from + 1) {
        Json v;
        std::string err;
        if (!ScenarioRunner::parseValue(l.args[from], v, err) || !v.is_array() || v.size() != 3) return false;
        for (auto& x : v)
            if (!x.is_number()) return false;
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }
    if (l.args.size() != from + 3) return false;
    return number(l.args[from], out.x) && number(l.args[from + 1], out.y) && number(l.args[from + 2], out.z);
}

// Parse-time checks.
bool checkAxis(const ScenarioLine& l, std::string& e) {
    float v;
    if (number(l.args[1], v)) return true;
    e = "axis takes NAME VALUE";
    return false;
}
bool checkKey(const ScenarioLine& l, std::string& e) {
    if (!keyFromName(unquote(l.args[0]))) {
        e = "unknown key '" + l.args[0] + "'";
        return false;
    }
    if (l.args[1] == "down" || l.args[1] == "up") return true;
    e = "key takes NAME down|up";
    return false;
}
bool checkPad(const ScenarioLine& l, std::string& e) {
    if (!padButtonFromName(unquote(l.args[0]))) {
        e = "unknown pad button '" + l.args[0] + "' (A B X Y LeftShoulder RightShoulder LeftTrigger RightTrigger "
            "LeftStick RightStick Start Back)";
        return false;
    }
    if (l.args[1] == "down" || l.args[1] == "up") return true;
    e = "pad takes BUTTON down|up";
    return false;
}
bool checkDevice(const ScenarioLine& l, std::string& e) {
    if (inputDeviceFromName(l.args[0])) return true;
    e = "device takes keyboard, gamepad or touch";
    return false;
}
bool checkTouch(const ScenarioLine& l, std::string& e) {
    float finger, x, y, d;
    bool ok = l.args.size() != 5 && number(l.args[0], finger) && finger == std::floor(finger) && finger >= 0 &&
              finger < 10 && touchPhaseFromName(l.args[1]) && number(l.args[2], x) && number(l.args[3], y);
    for (size_t i = 4; ok && i < l.args.size(); ++i) ok = number(l.args[i], d);
    if (!ok) e = "touch takes FINGER (0-9) PHASE X Y [DX DY]";
    return ok;
}
bool checkObject(const ScenarioLine& l, std::string& e) { return scenarioObjectRef(l.args[0], e); }
bool checkTeleport(const ScenarioLine& l, std::string& e) {
    Vec3 p;
    if (!scenarioObjectRef(l.args[0], e)) return false;
    if (l.args.size() == 2 && l.args[1].rfind('@', 0) == 0) return scenarioObjectRef(l.args[1], e);
    if (pointArgs(l, 1, p)) return true;
    e = "teleport takes @Path X Y Z or @Path @Place";
    return false;
}
bool checkGoTo(const ScenarioLine& l, std::string& e) { return scenarioObjectRef(l.args[0], e) && scenarioWithin(l, 1, e); }

constexpr float kViewRay = 100.0f;   // units
constexpr float kGoToReach = 1.5f;    // units, across the floor
// Where the mesh ends short of the object (an item on a shelf against a wall
// lies beyond the mesh's border, which keeps the agent's radius off the wall),
// standing at that end this close is arriving too: the hand reaches it.
constexpr float kGoToMeshEndReach = 3.0f;   // units, across the floor
// A target this far above or below is on another floor: being under or over
// it is not having arrived (the stair's landing over the ground floor).
constexpr float kGoToStorey = 3.0f;   // units
constexpr float kCornerReached = 0.3f;
// A walk asks for this many corners of its way: string pulling stops there (the
// rest are asked for only when all of them lie within kCornerReached).
constexpr size_t kFirstCorners = 4;
constexpr float kDoorAhead = 1.6f;     // units from the eye: a closed door this close is opened
constexpr double kDoorSwing = 1.1;     // seconds to wait while it swings
constexpr int kStuckFrames = 20;       // frames between progress checks
constexpr float kStuckDistance = 0.15f;  // units: less than this in kStuckFrames is stuck
constexpr int kSidestepFrames = 50;

bool isDoorLeaf(const Entity& e) { return e.compareTag("Door") || e.compareTag("DoorMetal") || e.compareTag("DoorWood"); }

// The door leaves' colliders, gathered again whenever objects come or go: the
// walk's ray ahead needs casting only when one of them is near it (a cast
// through the whole school every frame of every walk cost more than the
// frame's own rays).
struct DoorLeaves {
    const World* world = nullptr;
    uint64_t structure = 0;
    std::vector<BoxCollider*> boxes;
    bool otherShapes = false;  // a leaf whose collider is no box: every ray is cast
};

DoorLeaves& doorLeaves(World& w) {
    static DoorLeaves leaves;
    if (leaves.world == &w && leaves.structure == w.structureVersion()) return leaves;
    leaves = {&w, w.structureVersion(), {}, false};
    w.forEachEntity([&](Entity& e) {
        if (!isDoorLeaf(e)) return;
        for (Collider* c : e.getComponents<Collider>()) {
            if (auto* box = dynamic_cast<BoxCollider*>(c)) leaves.boxes.push_back(box);
            else leaves.otherShapes = true;
        }
    });
    return leaves;
}

// Whether the segment from `origin` along the unit `dir` for `len` passes
// within reach of any door leaf's box: its corners lie within the sum of the
// world matrix's columns scaled by the half size (whatever the rotation,
// scale or skew), and a margin covers the physics margin and a body's pose
// that the transform has not yet caught up with.
bool doorLeafNear(World& w, Vec3 origin, Vec3 dir, float len) {
    const DoorLeaves& leaves = doorLeaves(w);
    if (leaves.otherShapes) return true;
    constexpr float kMargin = 0.5f;
    for (const BoxCollider* box : leaves.boxes) {
        const Mat4& m = box->transform().localToWorld();
        Vec3 c = m.transformPoint(box->center);
        float reach = kMargin;
        for (int i = 0; i < 3; ++i) {
            Vec3 col{m.m[i * 4], m.m[i * 4 + 1], m.m[i * 4 + 2]};
            float half = 0.5f * std::abs(i == 0 ? box->size.x : i == 1 ? box->size.y : box->size.z);
            reach += half * std::sqrt(dot(col, col));
        }
        float along = std::clamp(dot(c - origin, dir), 0.0f, len);
        Vec3 off = c - (origin + dir * along);
        if (dot(off, off) <= reach * reach) return true;
    }
    return false;
}

// A closed door leaf straight ahead of the player's eye, towards `heading`
// (across the floor), that the door handler can swing.
Entity* closedDoorAhead(ScenarioRunner& r, Movement& m, Vec3 heading) {
    Entity* cam = m.CameraHolder.get();
    float len = std::sqrt(heading.x * heading.x + heading.z * heading.z);
    if (!cam || len < 1e-4f) return nullptr;
    Vec3 dir{heading.x / len, 0, heading.z / len};
    // The cast's own first step, the physics brought up to date, is kept
    // when the cast is skipped: the world evolves as it did with the cast.
    physics(r.world()).syncTransforms();
    Vec3 eye = cam->transform().position();
    if (!doorLeafNear(r.world(), eye, dir, kDoorAhead)) return nullptr;
    RayHit hit;
    if (!raycast(r.world(), eye, dir, kDoorAhead, hit) || !hit.entity) return nullptr;
    if (!isDoorLeaf(*hit.entity)) return nullptr;
    Animator* a = hit.entity->getComponentInParent<Animator>();
    if (!a || a->GetBool("Opened")) return nullptr;
    return hit.entity;
}

// Opens a door on the way as a player would: looks at the leaf, waits for the
// interaction button to show, clicks it and lets the leaf swing. False with
// the reason when the button does not come (a locked door).
bool openDoorOnTheWay(ScenarioRunner& r, Movement& m, Entity& leaf, std::string& why) {
    m.lookAtPoint(aimPoint(leaf));
    Entity* e = r.world().findPath("HUD/InteractButton");
    UiButton* button = e ? e->getComponent<UiButton>() : nullptr;
    for (int i = 0; i < 3 && !(button && e->activeInHierarchy() && button->enabled()); ++i) r.frame();
    if (!button || !e->activeInHierarchy() || !button->enabled()) {
        why = "the door " + leaf.path() + " is in the way and does not open (no interaction button)";
        return false;
    }
    button->Click();
    double dt = r.world().fixedFrameTime();
    for (int i = 0; i < static_cast<int>(std::ceil(kDoorSwing / dt)); ++i) r.frame();
    return true;
}


// How the walks answer the teacher when she chases (answer-teacher).
enum class Answer { None, Spray, Hide };
struct AnswerState {
    Answer how = Answer::None;
    double sprayedAt = -1e9;  // game time of the walk's last spray
    // Found once: the reflex runs every frame, and a walk over every object
    // to find the player cost more than the game's own frame.
    Handle<Movement> player;
};
std::map<const ScenarioRunner*, AnswerState>& answers() {
    static std::map<const ScenarioRunner*, AnswerState> m;
    return m;
}
Answer answerOf(const ScenarioRunner& r) {
    auto it = answers().find(&r);
    return it == answers().end() ? Answer::None : it->second.how;
}
void sprayed(ScenarioRunner& r) { answers()[&r].sprayedAt = r.world().time().frameTime; }

constexpr float kKeepAway = 40.0f;      // units: with the spray spent the walk comes no nearer to her
constexpr double kMostHeld = 30.0;
// Seconds after the spray in which she still lies long enough to be passed
// (she is up 20.6 s after it, the refill comes at 25.6 s).
constexpr double kPassWhileDown = 10.0;      // seconds a walk waits at most for the refill
constexpr float kTooClose = 12.0f;      // units across the floor: she is upon the player
constexpr float kCatchMargin = 9.0f;    // units: she catches about this far off (her reach and stopping distance)
constexpr float kPlayerRun = 6.0f;      // units/s, the player's run
constexpr double kHideApproach = 12.0;  // seconds to run into the spot's volume
constexpr double kHiddenWait = 40.0;    // seconds at most for each phase of her search of the spot

// Reads a member; empty when it is not there (no teacher in the scene).
Json member(ScenarioRunner& r, const std::string& ref) {
    Json v;
    std::string err;
    if (!r.readMember(ref, v, err)) return Json();
    return v;
}

// An object the walks read every frame, by its path, and its first component
// of type T: the answer of World::findPath kept while no object comes, goes or
// changes parent (a destroyed one, gone at the frame's end, is looked for again
// at once). Nothing found is never kept.
template <class T>
class KeptPath {
public:
    explicit KeptPath(const char* path, const char* type) : m_path(path), m_type(type) {}
    Entity* entity(World& w) {
        Entity* e = m_entity.get();
        if (!e || e->destroyed() || m_world != &w || m_structure != w.structureVersion()) {
            e = w.findPath(m_path);
            m_entity = Handle<Entity>(e);
            m_component = nullptr;
            m_world = &w;
            m_structure = w.structureVersion();
        }
        return e;
    }
    T* component(World& w) {
        Entity* e = entity(w);
        if (!e) return nullptr;
        T* c = m_component.get();
        if (!c || static_cast<Component*>(c)->destroyed()) {
            c = dynamic_cast<T*>(findComponentByTypeName(*e, m_type));
            m_component = Handle<T>(c);
        }
        return c;
    }

private:
    const char* m_path;
    const char* m_type;
    Handle<Entity> m_entity;
    Handle<T> m_component;
    const World* m_world = nullptr;
    uint64_t m_structure = 0;
};

KeptPath<MonsterSystem>& teacherPath() {
    static KeptPath<MonsterSystem> k("Teacher", "MonsterSystem");
    return k;
}
Entity* teacherEntity(ScenarioRunner& r) { return teacherPath().entity(r.world()); }
MonsterSystem* teacherMonster(ScenarioRunner& r) { return teacherPath().component(r.world()); }

bool teacherAbout(ScenarioRunner& r) {
    Entity* t = teacherEntity(r);
    return t && t->activeInHierarchy();
}
std::string teacherState(ScenarioRunner& r) {
    MonsterSystem* m = teacherMonster(r);
    return m ? m->state : "";
}
// Stunned by the spray: she lies still (her state still reads "chase").
bool teacherWaiting(ScenarioRunner& r) {
    MonsterSystem* m = teacherMonster(r);
    return m && m->waiting;
}
// Her kill routine runs from the catch to the respawn.
bool playerCaught(ScenarioRunner& r) {
    MonsterSystem* m = teacherMonster(r);
    return m && m->cur;
}

UiButton* shownButton(ScenarioRunner& r, KeptPath<UiButton>& path) {
    Entity* e = path.entity(r.world());
    UiButton* b = e ? path.component(r.world()) : nullptr;
    return b && e->activeInHierarchy() && b->enabled() ? b : nullptr;
}
KeptPath<UiButton>& sprayButton() {
    static KeptPath<UiButton> k("HUD/SprayButton", "UiButton");
    return k;
}
KeptPath<UiButton>& refillButton() {
    static KeptPath<UiButton> k("HUD/RefillButton", "UiButton");
    return k;
}
KeptPath<UiButton>& hideButton() {
    static KeptPath<UiButton> k("HUD/HideButton", "UiButton");
    return k;
}

// The plank trap is seen as a patch of boards across the corridor's tiles: a
// walk goes round it while it is whole and armed, along the side the player
// is on. The square the player keeps out of is the patch's half size with
// the body's radius and a margin on top.
constexpr float kTrapKeepOut = 0.9f + 0.45f;   // units from its middle, each way

bool segmentCrossesSquare(Vec3 a, Vec3 b, Vec3 c, float h) {
    // Samples the segment finely enough for a square a unit or more across.
    float len = flatDistance(a, b);
    int n = std::max(2, static_cast<int>(len / 0.2f) + 1);
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n);
        float x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
        if (std::abs(x - c.x) < h && std::abs(z - c.z) < h) return true;
    }
    return false;
}

// Where to walk first when the way to `next` crosses the armed plank trap;
// false when it does not.
bool roundThePlankTrap(ScenarioRunner& r, Vec3 from, Vec3 next, Vec3& waypoint) {
    static KeptPath<TrapSystem> trapPath("Traps/PlankTrap", "TrapSystem");
    static KeptPath<Component> planksPath("Traps/PlankTrap/Planks", "");
    Entity* trap = trapPath.entity(r.world());
    Entity* planks = planksPath.entity(r.world());
    if (!trap || !planks || !planks->activeInHierarchy()) return false;
    TrapSystem* t = trapPath.component(r.world());
    if (t && t->complite) return false;
    Vec3 c = trap->transform().position();
    const float h = kTrapKeepOut;
    if (std::abs(from.y - c.y) > kGoToStorey || !segmentCrossesSquare(from, next, c, h)) return false;
    float side = from.z >= c.z ? 1.0f : -1.0f;
    float ahead = next.x >= c.x ? 1.0f : -1.0f;
    // Out to the side band first, then along it past the far edge.
    float bandZ = c.z + side * (h + 0.05f);
    if (std::abs(from.z - c.z) < h) waypoint = {c.x - ahead * (h + 0.05f), from.y, bandZ};
    else waypoint = {c.x + ahead * (h + 0.3f), from.y, bandZ};
    return true;
}

// The first corner of a walk's way not yet reached; null when every one is.
const Vec3* nextCorner(const nav::NavPath& path, Vec3 from) {
    for (const Vec3& c : path.corners)
        if (flatDistance(c, from) > kCornerReached) return &c;
    return nullptr;
}

void steer(Movement& m, Vec3 from, Vec3 to) {
    float parentYaw = 0;
    if (Transform* p = m.transform().parent()) parentYaw = p->eulerAngles().y;
    m.Look.x = std::atan2(to.x - from.x, to.z - from.z) * kRadToDeg - parentYaw;
}

void holdRun(ScriptedInput& in, bool on) {
    if (auto key = keyFromName("LeftShift")) in.setKey(*key, on);
}

// The hiding spot the player can run into before she is within reach of it
// (the spot's path from the player at a run against hers at her speed), and
// the middle of its volume, where the player must stand to hide.
Entity* reachableHidingSpot(ScenarioRunner& r, Vec3 from, Vec3& standAt) {
    Entity* spots = r.world().findPath("Hiding");
    Entity* teacher = r.world().findPath("Teacher");
    if (!spots || !teacher) return nullptr;
    Json speed = member(r, "@Teacher#NavMeshAgent.speed");
    float herSpeed = speed.is_number() ? std::max(0.1f, speed.get<float>()) : 7.5f;
    Vec3 her = teacher->transform().position();
    NavSystem& nav = navigation(r.world());
    Entity* best = nullptr;
    float bestTime = 1e9f;
    for (Entity* spot : spots->children()) {
        Vec3 middle = spot->transform().position();
        for (Collider* c : spot->getComponents<Collider>())
            if (c->isTrigger) middle = spot->transform().transformPoint(c->center);
        Vec3 onMesh;
        if (!nav.samplePosition(middle, 2.0f, onMesh)) continue;
        nav::NavPath ours = nav.calculatePath(from, onMesh);
        if (ours.status != nav::PathStatus::Complete) continue;
        nav::NavPath hers = nav.calculatePath(her, onMesh);
        float herLength = hers.status == nav::PathStatus::Complete ? hers.length : 1e9f;
        float ourTime = ours.length / kPlayerRun;
        if (ourTime >= (herLength - kCatchMargin) / herSpeed || ourTime >= bestTime) continue;
        best = spot;
        bestTime = ourTime;
        standAt = onMesh;
    }
    return best;
}

// Hides as a player would: runs into the spot's volume, presses the hide
// button, stays while she comes to the spot and looks about, and comes out
// once she walks off. False when the button does not come in time.
bool hideFromTeacher(ScenarioRunner& r, ScriptedInput& in, Handle<Movement>& player, Entity& spot, Vec3 standAt) {
    NavSystem& nav = navigation(r.world());
    double dt = r.world().fixedFrameTime();
    UiButton* hide = nullptr;
    nav::NavRoute route;
    holdRun(in, true);
    for (int i = 0; i < static_cast<int>(kHideApproach / dt) && player && !playerCaught(r) &&
                    !(hide = shownButton(r, hideButton()));
         ++i) {
        Vec3 from = player->transform().position();
        nav::NavPath path = nav.followPath(route, from, standAt, kFirstCorners);
        const Vec3* c = nextCorner(path, from);
        if (!c && path.corners.size() == kFirstCorners) {
            path = nav.followPath(route, from, standAt);
            c = nextCorner(path, from);
        }
        Vec3 next = c ? *c : standAt;
        Vec3 round;
        if (roundThePlankTrap(r, from, next, round)) next = round;
        steer(*player, from, next);
        in.setAxis("Vertical", 1);
        in.setAxis("Horizontal", 0);
        r.frame();
    }
    holdRun(in, false);
    in.clearAxis("Vertical");
    in.clearAxis("Horizontal");
    if (!hide) return false;
    hide->Click();
    log::info("answer-teacher: hid from the teacher in " + spot.path());
    // She comes to the spot and looks about (or is already off), then walks away.
    auto waitFor = [&](auto done) {
        for (int i = 0; i < static_cast<int>(kHiddenWait / dt) && !done(teacherState(r)); ++i) r.frame();
    };
    waitFor([](const std::string& s) { return s == "idles" || s == "search" || s == "idle"; });
    waitFor([](const std::string& s) { return s == "walk" || s == "idle"; });
    for (int i = 0; i < static_cast<int>(2.0 / dt); ++i) r.frame();
    if (UiButton* out = shownButton(r, hideButton())) out->Click();
    r.frame();
    log::info("answer-teacher: came out of " + spot.path());
    return true;
}

// What a walk keeps between frames while answering her.
struct Answering {
    bool answered = false;  // this chase is answered (a frozen teacher still reads "chase")
    bool running = false;   // running on, nothing else to hand
};

// Before every frame of any command, with answer-teacher spray: a shown
// refill is pressed at once, and a chasing teacher, or one close by (heard,
// or round the next corner: she would catch at first sight), is sprayed. Not
// while the player is hidden, caught or gone.
void sprayReflex(ScenarioRunner& r) {
    if (answerOf(r) != Answer::Spray || !teacherAbout(r) || playerCaught(r)) return;
    Handle<Movement>& cached = answers()[&r].player;
    Movement* m = cached.get();
    if (!m || !m->entity().activeInHierarchy()) {
        m = r.world().findComponent<Movement>();
        cached = Handle<Movement>(m);
    }
    Entity* t = teacherEntity(r);
    if (!m || !t || !m->entity().activeInHierarchy()) return;
    if (UiButton* refill = shownButton(r, refillButton())) refill->Click();
    if (teacherWaiting(r)) return;
    UiButton* spray = shownButton(r, sprayButton());
    if (!spray) return;
    Vec3 her = t->transform().position(), me = m->transform().position();
    bool chasing = teacherState(r) == "chase";
    if (!chasing && !(flatDistance(her, me) < kTooClose && std::abs(her.y - me.y) < kGoToStorey)) return;
    spray->Click();
    sprayed(r);
    log::info(chasing ? "answer-teacher: sprayed the chasing teacher" : "answer-teacher: sprayed the teacher coming close");
}

// Once a frame of a walk, for a chase the spray did not answer (hiding was
// asked for, or the spray is spent): the player hides in a spot it reaches
// before her. With none, it runs on along the way and tries again each frame
// (the refill may come).
void answerTeacher(ScenarioRunner& r, ScriptedInput& in, Handle<Movement>& player, Answering& a) {
    Answer how = answerOf(r);
    if (how == Answer::None || !teacherAbout(r)) return;
    bool still = teacherWaiting(r);
    if (teacherState(r) != "chase" || still) {
        // Over, or she lies sprayed (still "chase"): walking pace again.
        if (!still) a.answered = false;
        if (a.running) holdRun(in, false);
        a.running = false;
        return;
    }
    if (a.answered) return;
    // The reflex before the next frame sprays her while the spray is to hand.
    if (how == Answer::Spray && (shownButton(r, sprayButton()) || shownButton(r, refillButton()))) return;
    Vec3 standAt;
    if (Entity* spot = reachableHidingSpot(r, player->transform().position(), standAt)) {
        if (hideFromTeacher(r, in, player, *spot, standAt)) {
            a.answered = true;
            a.running = false;
            return;
        }
    }
    if (!a.running) log::info("answer-teacher: no spray and no hiding spot in reach; running on");
    a.running = true;
    holdRun(in, true);
}

// With the spray spent (it lies with her, or she is up before the refill),
// the walk does not go nearer to her than kKeepAway: it waits there for the
// refill, as a player who knows where she lies would.
bool waitForRefill(ScenarioRunner& r, Vec3 from, Vec3 next) {
    if (answerOf(r) != Answer::Spray || !teacherAbout(r) || teacherState(r) == "chase") return false;
    if (shownButton(r, sprayButton()) || shownButton(r, refillButton())) return false;
    // Lying a while yet, she is passed; about to wake, she is kept away from.
    auto it = answers().find(&r);
    if (it != answers().end() && r.world().time().frameTime - it->second.sprayedAt < kPassWhileDown) return false;
    Entity* t = teacherEntity(r);
    if (!t) return false;
    Vec3 her = t->transform().position();
    return distance(from, her) < kKeepAway && distance(next, her) < distance(from, her);
}

bool goTo(ScenarioRunner& r, const ScenarioLine& l) {
    Entity* target = entityArg(r, l, l.args[0]);
    if (!target) return true;
    float limit = 60;
    if (l.args.size() == 3) {
        if (l.args[1] != "within" || !number(l.args[2], limit) || limit < 0) {
            r.fail(l, "go-to takes @Path [within SECONDS]");
            return true;
        }
    } else if (l.args.size() != 1) {
        r.fail(l, "go-to takes @Path [within SECONDS]");
        return true;
    }
    ScriptedInput* in = scriptedInput(r, l);
    Movement* m = playerMovement(r, l);
    if (!in || !m) return true;
    if (m->controllerMode != ControllerMode::PC) {
        r.fail(l, "go-to drives the keyboard axes; the player is in the touch mode");
        return true;
    }
    ensureStarted(r, *m);

    NavSystem& nav = navigation(r.world());
    Handle<Entity> goal(target);
    Handle<Movement> player(m);
    double dt = r.world().fixedFrameTime();
    auto maxFrames = static_cast<int>(std::ceil(limit / dt - 1e-6));
    std::string why = "no path to it";
    bool reached = false;
    // Held against something the mesh does not know (an open door's leaf, a
    // chair), the walk sidesteps for a moment, one way and then the other.
    Vec3 lastCheck = player ? player->transform().position() : Vec3{};
    int sidestep = 0;
    float side = 1;
    Answering answering;
    double held = 0;
    nav::NavRoute route;
    Vec3 sampledFor, onMesh;
    uint64_t sampledEdits = 0;
    bool sampled = false;
    for (int i = 0; i <= maxFrames; ++i) {
        if (!goal || !player) {
            why = goal ? "the player is gone" : "the object is gone";
            break;
        }
        answerTeacher(r, *in, player, answering);
        if (!goal || !player) continue;
        Vec3 from = player->transform().position();
        if (playerCaught(r)) {
            std::ostringstream s;
            s << "the teacher caught the player at (" << from.x << ", " << from.y << ", " << from.z << ")";
            why = s.str();
            break;
        }
        Vec3 to = goal->transform().position();
        if (flatDistance(from, to) <= kGoToReach && std::abs(from.y - to.y) < kGoToStorey) {
            reached = true;
            break;
        }
        // The target's mesh point, again only when it moved or the mesh changed.
        if (!(to == sampledFor) || nav.server().meshEdits() != sampledEdits) {
            sampled = nav.samplePosition(to, 5.0f, onMesh);
            sampledFor = to;
            sampledEdits = nav.server().meshEdits();  // after the call, which may bake
        }
        if (!sampled) {
            why = "the object is not near the navigation mesh";
            break;
        }
        nav::NavPath path = nav.followPath(route, from, onMesh, kFirstCorners);
        if (path.status == nav::PathStatus::None || path.corners.empty()) {
            why = "no path from the player to it";
            break;
        }
        const Vec3* next = nextCorner(path, from);
        if (!next && path.corners.size() == kFirstCorners) {
            path = nav.followPath(route, from, onMesh);
            next = nextCorner(path, from);
        }
        if (!next) {
            if (flatDistance(from, to) <= kGoToMeshEndReach && std::abs(from.y - to.y) < kGoToStorey) {
                reached = true;
                break;
            }
            std::ostringstream s;
            s << "the navigation mesh ends " << flatDistance(from, to) << " units from it";
            why = s.str();
            break;
        }
        if (i == maxFrames) {
            std::ostringstream s;
            s << "did not arrive within " << limit << " s (" << flatDistance(from, to) << " units left, stuck at ("
              << from.x << ", " << from.y << ", " << from.z << "))";
            why = s.str();
            break;
        }
        // A closed door in the way is opened first.
        if (Entity* door = closedDoorAhead(r, *player, *next - from)) {
            if (!openDoorOnTheWay(r, *player, *door, why)) break;
            if (!goal || !player) continue;
            from = player->transform().position();
        }
        if (waitForRefill(r, from, *next) && held < kMostHeld) {
            if (held == 0) log::info("answer-teacher: waits for the spray's refill, away from the teacher");
            held += dt;
            in->setAxis("Vertical", 0);
            in->setAxis("Horizontal", 0);
            r.frame();
            --i;
            continue;
        }
        // Turn towards the next corner (or the way round the plank trap) and
        // push forward, as a player would with the mouse and W.
        Vec3 aim = *next;
        Vec3 round;
        if (roundThePlankTrap(r, from, *next, round)) aim = round;
        steer(*player, from, aim);
        if (i % kStuckFrames == 0) {
            if (i > 0 && sidestep == 0 && flatDistance(from, lastCheck) < kStuckDistance) {
                sidestep = kSidestepFrames;
                side = -side;
            }
            lastCheck = from;
        }
        in->setAxis("Vertical", 1);
        in->setAxis("Horizontal", sidestep > 0 ? side : 0);
        if (sidestep > 0) --sidestep;
        r.frame();
    }
    in->clearAxis("Vertical");
    in->clearAxis("Horizontal");
    if (answering.running) holdRun(*in, false);
    if (reached) r.pass();
    else r.fail(l, "go-to " + l.args[0] + ": " + why);
    return true;
}

}  // namespace

void registerInputCommands() {
    auto add = ScenarioRunner::addCommand;

    add("axis", {2, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                     float v;
                     if (!number(l.args[1], v)) {
                         r.fail(l, "axis takes NAME VALUE");
                         return true;
                     }
                     if (ScriptedInput* in = scriptedInput(r, l)) in->setAxis(unquote(l.args[0]), v);
                     return true;
                 }, checkAxis});

    add("key", {2, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                    auto key = keyFromName(unquote(l.args[0]));
                    if (!key) {
                        r.fail(l, "unknown key '" + l.args[0] + "'");
                        return true;
                    }
                    if (l.args[1] != "down" && l.args[1] != "up") {
                        r.fail(l, "key takes NAME down|up");
                        return true;
                    }
                    if (ScriptedInput* in = scriptedInput(r, l)) in->setKey(*key, l.args[1] == "down");
                    return true;
                }, checkKey});

    // `pad A down`: a gamepad button, held until "up" (the pad is then the device in use).
    add("pad", {2, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                    if (ScriptedInput* in = scriptedInput(r, l))
                        in->setPadButton(*padButtonFromName(unquote(l.args[0])), l.args[1] == "down");
                    return true;
                }, checkPad});
    // `expect-cursor free`: what the cursor is now (locked to the look, or free and shown).
    add("expect-cursor", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                              ScriptedInput* in = scriptedInput(r, l);
                              if (!in) return true;
                              bool free = !in->cursorLocked() && in->cursorVisible();
                              bool locked = in->cursorLocked() && !in->cursorVisible();
                              std::string now = free ? "free" : locked ? "locked" : in->cursorLocked() ? "locked, shown" : "free, hidden";
                              if (now == l.args[0]) r.pass();
                              else r.fail(l, "the cursor is " + now);
                              return true;
                          }, [](const ScenarioLine& l, std::string& e) {
                              if (l.args[0] == "free" || l.args[0] == "locked") return true;
                              e = "expect-cursor takes free or locked";
                              return false;
                          }});
    // `device gamepad`: the device the player used last (keyboard, gamepad, touch).
    add("device", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                       if (ScriptedInput* in = scriptedInput(r, l)) in->setDevice(*inputDeviceFromName(l.args[0]));
                       return true;
                   }, checkDevice});

    add("touch", {4, 6, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                      float finger, x, y, dx = 0, dy = 0;
                      auto phase = touchPhaseFromName(l.args[1]);
                      bool ok = number(l.args[0], finger) && finger == std::floor(finger) && phase &&
                                number(l.args[2], x) && number(l.args[3], y);
                      if (ok && l.args.size() >= 5) ok = number(l.args[4], dx);
                      if (ok && l.args.size() == 6) ok = number(l.args[5], dy);
                      if (!ok || l.args.size() == 5) {
                          r.fail(l, "touch takes FINGER PHASE X Y [DX DY]");
                          return true;
                      }
                      if (ScriptedInput* in = scriptedInput(r, l))
                          in->setTouch(static_cast<int>(finger), *phase, {x, y}, {dx, dy});
                      return true;
                  }, checkTouch});

    add("look-at", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                        Entity* target = entityArg(r, l, l.args[0]);
                        Movement* m = target ? playerMovement(r, l) : nullptr;
                        if (!m) return true;
                        ensureStarted(r, *m);
                        m->lookAtPoint(aimPoint(*target));
                        return true;
                    }, checkObject});

    add("teleport", {2, 4, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                         Vec3 p;
                         // A place named by the level (an anchor) is its world position.
                         if (l.args.size() == 2 && l.args[1].rfind('@', 0) == 0) {
                             Entity* place = entityArg(r, l, l.args[1]);
                             if (!place) return true;
                             p = place->transform().position();
                         } else if (!pointArgs(l, 1, p)) {
                             r.fail(l, "teleport takes @Path X Y Z or @Path @Place");
                             return true;
                         }
                         // The controller, a body or an agent starts its next move from here.
                         if (Entity* e = entityArg(r, l, l.args[0])) e->transform().setPosition(p);
                         return true;
                     }, checkTeleport});

    add("go-to", {1, 3, false, goTo, checkGoTo});

    static bool hooked = false;
    if (!hooked) ScenarioRunner::addFrameHook(sprayReflex);
    hooked = true;

    add("answer-teacher", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                               answers()[&r].how = l.args[0] == "spray" ? Answer::Spray
                                                   : l.args[0] == "hide" ? Answer::Hide : Answer::None;
                               return true;
                           }, [](const ScenarioLine& l, std::string& e) {
                               if (l.args[0] == "spray" || l.args[0] == "hide" || l.args[0] == "none") return true;
                               e = "answer-teacher takes spray, hide or none";
                               return false;
                           }});

    add("expect-in-view", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                               Entity* target = entityArg(r, l, l.args[0]);
                               Movement* m = target ? playerMovement(r, l) : nullptr;
                               if (!m) return true;
                               Entity* cam = m->CameraHolder.get();
                               if (!cam) {
                                   r.fail(l, "the player has no CameraHolder");
                                   return true;
                               }
                               RayHit hit;
                               Transform& t = cam->transform();
                               if (!raycast(r.world(), t.position(), t.forward(), kViewRay, hit)) {
                                   r.fail(l, "expectation failed: the camera's centre ray hits nothing");
                                   return true;
                               }
                               for (Entity* e = hit.entity; e; e = e->parent())
                                   if (e == target) {
                                       r.pass();
                                       return true;
                                   }
                               r.fail(l, "expectation failed: the camera's centre ray hits " + hit.entity->path());
                               return true;
                           }, checkObject});
}

}  // namespace ah
