// Scenario commands that drive the player as a person would: held axes and
// keys, touches, turning to look at an object, teleporting, and walking to an
// object along the navigation mesh; and a check of what the camera looks at.
#include <cmath>
#include <sstream>

#include "app/commands/commands.h"
#include "app/scenario.h"
#include "platform/anim/animator.h"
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
constexpr float kGoToMeshEndReach = 2.5f;   // units, across the floor
// A target this far above or below is on another floor: being under or over
// it is not having arrived (the stair's landing over the ground floor).
constexpr float kGoToStorey = 3.0f;   // units
constexpr float kCornerReached = 0.3f;
constexpr float kDoorAhead = 1.6f;     // units from the eye: a closed door this close is opened
constexpr double kDoorSwing = 1.1;     // seconds to wait while it swings
constexpr int kStuckFrames = 20;       // frames between progress checks
constexpr float kStuckDistance = 0.15f;  // units: less than this in kStuckFrames is stuck
constexpr int kSidestepFrames = 50;

bool isDoorLeaf(const Entity& e) { return e.compareTag("Door") || e.compareTag("DoorMetal") || e.compareTag("DoorWood"); }

// A closed door leaf straight ahead of the player's eye, towards `heading`
// (across the floor), that the door handler can swing.
Entity* closedDoorAhead(ScenarioRunner& r, Movement& m, Vec3 heading) {
    Entity* cam = m.CameraHolder.get();
    float len = std::sqrt(heading.x * heading.x + heading.z * heading.z);
    if (!cam || len < 1e-4f) return nullptr;
    Vec3 dir{heading.x / len, 0, heading.z / len};
    RayHit hit;
    if (!raycast(r.world(), cam->transform().position(), dir, kDoorAhead, hit) || !hit.entity) return nullptr;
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
    for (int i = 0; i <= maxFrames; ++i) {
        if (!goal || !player) {
            why = goal ? "the player is gone" : "the object is gone";
            break;
        }
        Vec3 from = player->transform().position();
        Vec3 to = goal->transform().position();
        if (flatDistance(from, to) <= kGoToReach && std::abs(from.y - to.y) < kGoToStorey) {
            reached = true;
            break;
        }
        Vec3 onMesh;
        if (!nav.samplePosition(to, 5.0f, onMesh)) {
            why = "the object is not near the navigation mesh";
            break;
        }
        nav::NavPath path = nav.calculatePath(from, onMesh);
        if (path.status == nav::PathStatus::None || path.corners.empty()) {
            why = "no path from the player to it";
            break;
        }
        const Vec3* next = nullptr;
        for (const Vec3& c : path.corners)
            if (flatDistance(c, from) > kCornerReached) {
                next = &c;
                break;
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
        // Turn towards the next corner and push forward, as a player would
        // with the mouse and W.
        float parentYaw = 0;
        if (Transform* p = player->transform().parent()) parentYaw = p->eulerAngles().y;
        player->Look.x = std::atan2(next->x - from.x, next->z - from.z) * kRadToDeg - parentYaw;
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
