// `random-play SECONDS`: a seeded random player for soaks. It plays the real
// game only through its input, as a desktop player would (the movement axes,
// the mouse for looking and for clicking screens, the action keys), so a
// recorded session of it replays exactly. In a level it walks the navigation
// mesh to items, places and hiding spots, picks up, drops, hides, sprays,
// uses, climbs and opens what it meets, idles where the teacher can catch it,
// and answers whatever screen comes up (death offers, ads, pictures,
// keypads); in the menu it presses Play, or now and then another menu button.
// Each line prints what it did, the process's resident memory and its live
// heap (the bytes the game holds allocated), the latter also just after each
// scene load, the point where one load of a scene is most like the next.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/commands.h"
#include "app/scenario.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_elements.h"
#include "player/movement.h"

#if defined(__SANITIZE_ADDRESS__)
#define AH_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AH_ASAN_HEAP 1
#endif
#endif
#if defined(AH_ASAN_HEAP)
// The sanitizer runtime's own count (its header comes with clang's, not gcc's).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ah {

namespace {

// Resident and peak resident memory of this process, kB (0 when unknown).
void residentMemory(long& rssKb, long& peakKb) {
    rssKb = peakKb = 0;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rssKb = std::atol(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0) peakKb = std::atol(line.c_str() + 6);
    }
}

// The bytes the program holds allocated, kB (-1 when unknown): the
// sanitizer's count under it, else the C library's (arenas and mapped
// blocks). Unlike resident memory it leaves out what the allocator keeps
// cached and the sanitizer's quarantine.
long liveHeapKb() {
#if defined(AH_ASAN_HEAP)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

// The lowest live heap seen just after the loads of one scene, and how many.
struct HeapAfterLoad {
    long minKb = 0;
    int loads = 0;
};

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float wrap180(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

// What the player does next in a level.
enum class Plan { WalkToThing, WalkToPlace, Hide, Teacher, Idle, LookAround, Press };

struct Stats {
    long frames = 0, deaths = 0, pickups = 0, hides = 0, sprays = 0, presses = 0, clicks = 0, menus = 0;
};

class RandomPlayer {
public:
    explicit RandomPlayer(uint64_t seed) : m_rng(seed ^ 0x9e3779b97f4a7c15ULL) {}

    // One frame of play: sets the input, then runs the frame.
    void step(ScenarioRunner& r) {
        World& w = r.world();
        if (w.sceneLoadCount() != m_loads) {
            m_loads = w.sceneLoadCount();
            HeapAfterLoad& h = m_afterLoad[w.currentSceneIndex()];
            long kb = liveHeapKb();
            h.minKb = h.loads ? std::min(h.minKb, kb) : kb;
            ++h.loads;
        }
        ScriptedInput* in = input(w).scripted();
        if (!in) {
            r.frame();
            return;
        }
        releaseTaps(*in);
        if (w.currentSceneIndex() != m_scene) {
            m_scene = w.currentSceneIndex();
            if (m_scene == 0) ++m_stats.menus;
            startPlan(Plan::Idle, 1.0);
            gatherThings(w);
        }
        if (m_screenLook <= 0) noteDeaths(w);
        if (!clickScreens(w, *in) && m_scene != 0) play(w, *in);
        ++m_stats.frames;
        r.frame();
    }

    const Stats& stats() const { return m_stats; }
    // The heap after each scene's loads since the last call, by build index.
    std::map<int, HeapAfterLoad> takeHeapAfterLoads() { return std::exchange(m_afterLoad, {}); }

private:
    double now(World& w) const { return w.time().frameTime; }

    // Keys tapped last frame go up; the mouse button let go after a click.
    void releaseTaps(ScriptedInput& in) {
        for (Key k : m_tapped) in.setKey(k, false);
        m_tapped.clear();
        if (m_mouseDown) {
            in.setMouseButton(MouseButton::Left, false);
            m_mouseDown = false;
        }
    }

    void tap(ScriptedInput& in, Key k) {
        in.setKey(k, true);
        m_tapped.push_back(k);
        ++m_stats.presses;
        if (k == Key::X) ++m_stats.sprays;
    }

    void noteDeaths(World& w) {
        // The player's controls as they are now (a respawn or a new level makes new ones).
        m_movement = w.findComponent<Movement>();
        Entity* dark = w.findPath("DeathScreens/Dark");
        bool shown = dark && dark->activeInHierarchy();
        if (shown && !m_darkShown) ++m_stats.deaths;
        m_darkShown = shown;
        Entity* hand = nullptr;
        if (Entity* slot = w.findPath("player/Camera/Hand")) hand = slot;
        bool holding = false;
        if (hand)
            for (Entity* s : hand->children())
                for (Entity* item : s->children())
                    if (item->activeInHierarchy()) holding = true;
        if (holding && !m_holding) ++m_stats.pickups;
        m_holding = holding;
    }

    // Screens that want a click: the menu's, the death offer, ads, pictures,
    // keypads. The HUD's own action buttons are pressed with their keys.
    static bool wantsPointer(const Entity& e, int scene) {
        std::string path = e.path();
        if (scene == 0) {
            // The mode stays as the soak chose it, and the soak does not quit.
            return path.find("/Modes/") == std::string::npos && path != "MainMenuCanvas/Quit";
        }
        if (path.rfind("HUD/", 0) == 0) return path.rfind("HUD/Keypads/", 0) == 0;
        return path.rfind("Hints/", 0) != 0;  // bubbles and the hint panel close with Enter and Tab
    }

    bool clickScreens(World& w, ScriptedInput& in) {
        // A look at the screen every tenth of a second is quick enough to react.
        if (m_screenLook-- > 0) return m_screenBusy;
        m_screenLook = 6;
        m_screenBusy = lookAtScreen(w, in);
        return m_screenBusy;
    }

    bool lookAtScreen(World& w, ScriptedInput& in) {
        std::vector<UiButton*> offered;
        UiButton* go = nullptr;
        w.forEachEntity([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            auto* b = e.getComponent<UiButton>();
            if (!b || !b->isActiveAndEnabled() || !b->interactable || !wantsPointer(e, m_scene)) return;
            auto* rect = e.getComponent<UiRect>();
            if (!rect) return;
            UiScreenRect s = rect->screenRect();
            if (s.w < 1 || s.h < 1) return;
            offered.push_back(b);
            if (e.path() == "MainMenuCanvas/ButtonGo") go = b;
        });
        if (offered.empty()) {
            m_clickAt = -1;
            return false;
        }
        if (m_clickAt < 0) m_clickAt = now(w) + m_rng.range(0.3f, m_scene == 0 ? 3.0f : 5.0f);
        if (now(w) < m_clickAt) return m_scene == 0;
        m_clickAt = -1;
        UiButton* pick = go && m_rng.value() < 0.7f ? go : offered[m_rng.range(0, static_cast<int>(offered.size()))];
        Vec2 at = pick->entity().getComponent<UiRect>()->screenRect().center();
        // The pointer jumps there without a motion: a locked cursor does not
        // turn the view for it.
        Vec2 before = input(w).mousePosition();
        in.moveMouseTo(at);
        in.addMouseDelta(before - at);
        in.setMouseButton(MouseButton::Left, true);
        m_mouseDown = true;
        ++m_stats.clicks;
        return true;
    }

    void startPlan(Plan p, double seconds) {
        m_plan = p;
        m_planEnds = m_planStart + seconds;
        m_target.reset();
        m_arrived = false;
        m_path.clear();
        m_pathAge = 0;
    }

    Entity* randomChild(World& w, const char* root) {
        Entity* r = w.findPath(root);
        if (!r || r->children().empty()) return nullptr;
        const auto& c = r->children();
        return c[static_cast<size_t>(m_rng.range(0, static_cast<int>(c.size())))];
    }

    // The things of a level worth walking up to: objects with a solid
    // collider and a tag of their own (items, locks, doors, pictures, the
    // rug, the mailbox; not the floors' surface tags).
    void gatherThings(World& w) {
        m_things.clear();
        w.forEachEntity([&](Entity& e) {
            const std::string& tag = e.tag();
            if (tag == "Untagged" || tag == "Wood" || tag == "Cement" || tag == "Dirt" || tag == "Player") return;
            if (e.path().rfind("player/", 0) == 0) return;  // what the player holds
            for (Collider* c : e.getComponents<Collider>())
                if (!c->isTrigger && !dynamic_cast<CharacterController*>(c)) {
                    m_things.emplace_back(&e);
                    return;
                }
        });
    }

    Entity* randomThing() {
        if (m_things.empty()) return nullptr;
        return m_things[static_cast<size_t>(m_rng.range(0, static_cast<int>(m_things.size())))].get();
    }

    // A target it can walk to (a whole path), in a few tries; null if none.
    template <class Pick>
    Entity* reachable(World& w, Pick pick) {
        Movement* m = m_movement.get();
        if (!m) return nullptr;
        for (int i = 0; i < 8; ++i) {
            Entity* e = pick();
            if (!e) continue;
            Vec3 onMesh;
            if (!navigation(w).samplePosition(e->transform().position(), 5.0f, onMesh)) continue;
            if (navigation(w).calculatePath(m->transform().position(), onMesh).status == nav::PathStatus::Complete)
                return e;
        }
        return nullptr;
    }

    // The way into the school while its main door is locked, as a player
    // learns it: the rug and the mailbox, the key wherever it lies, the lock,
    // the door's leaf, the hall. Followed now and then, one step a plan.
    bool followTheWayIn(World& w) {
        static const char* const kWayIn[] = {"Yard/Rug", "Yard/Mailbox/Box", "Items/YellowKey",
                                             "School/Floor1/Hall/MainDoor/Lock",
                                             "School/Floor1/Hall/MainDoor/HingeLeft/Leaf", "Anchors/Hall"};
        Entity* lock = w.findPath(kWayIn[3]);
        if (!lock || !lock->activeInHierarchy()) {
            m_wayIn = -1;
            return false;
        }
        if (m_wayIn < 0) {
            if (m_rng.value() > 0.3f) return false;
            m_wayIn = 0;
        }
        Entity* e = w.findPath(kWayIn[m_wayIn]);
        m_wayIn = (m_wayIn + 1) % static_cast<int>(std::size(kWayIn));
        if (!e) return false;
        startPlan(Plan::WalkToThing, 40.0);
        m_target = e;
        return true;
    }

    void choose(World& w) {
        m_planStart = now(w);
        float roll = m_rng.value();
        if (followTheWayIn(w)) {
        } else if (roll < 0.45f) {
            startPlan(Plan::WalkToThing, m_rng.range(15.0f, 45.0f));
            m_target = reachable(w, [&] { return randomThing(); });
        } else if (roll < 0.57f) {
            startPlan(Plan::WalkToPlace, m_rng.range(15.0f, 45.0f));
            m_target = reachable(w, [&] { return randomChild(w, "Anchors"); });
        } else if (roll < 0.69f) {
            startPlan(Plan::Hide, m_rng.range(20.0f, 40.0f));
            m_target = reachable(w, [&] { return randomChild(w, "Hiding"); });
        } else if (roll < 0.74f) {
            startPlan(Plan::Teacher, m_rng.range(10.0f, 30.0f));
            m_target = w.findPath("Teacher");
        } else if (roll < 0.83f) {
            startPlan(Plan::Idle, m_rng.range(1.0f, 12.0f));
        } else if (roll < 0.92f) {
            startPlan(Plan::LookAround, m_rng.range(1.0f, 4.0f));
        } else {
            startPlan(Plan::Press, 0.1);
        }
        m_run = m_rng.value() < 0.25f;
        m_crouch = !m_run && m_rng.value() < 0.15f;
        m_hiddenUntil = -1;
    }

    void play(World& w, ScriptedInput& in) {
        Movement* m = m_movement.get();
        if (m && !m->isActiveAndEnabled()) m = nullptr;
        double t = now(w);
        in.setAxis("Vertical", 0);
        in.setAxis("Horizontal", 0);
        in.setKey(Key::LeftShift, false);
        in.setKey(Key::C, false);
        if (m_hiddenUntil >= 0) {  // in a hiding spot: look about, come out in time
            if (m_rng.value() < 0.05f) in.addMouseDelta({m_rng.range(-30.0f, 30.0f), 0});
            if (t >= m_hiddenUntil) {
                tap(in, Key::H);
                m_hiddenUntil = -1;
                m_planEnds = t;
            }
            return;
        }
        if (t >= m_planEnds || (m_plan != Plan::Idle && m_plan != Plan::LookAround && m_plan != Plan::Press && !m_target))
            choose(w);
        // Now and then the keys a player tries whatever is around.
        if (m_rng.value() < 0.004f) tap(in, m_rng.value() < 0.5f ? Key::Enter : Key::Tab);
        switch (m_plan) {
        case Plan::Idle:
            return;
        case Plan::LookAround:
            in.addMouseDelta({m_rng.range(-40.0f, 40.0f), m_rng.range(-15.0f, 15.0f)});
            return;
        case Plan::Press: {
            static const Key keys[] = {Key::E, Key::F, Key::G, Key::Q, Key::H, Key::Space, Key::X, Key::Tab, Key::Enter};
            tap(in, keys[m_rng.range(0, static_cast<int>(std::size(keys)))]);
            m_planEnds = t;
            return;
        }
        default:
            break;
        }
        if (!m || !m_target) return;
        walk(w, in, *m, *m_target);
    }

    // Turns the view by mouse motion towards (yaw, pitch) in degrees, at most
    // a comfortable turn a frame.
    void turnTowards(World& w, ScriptedInput& in, Movement& m, float yaw, float pitch, bool usePitch) {
        float perPixel = InputSystem::kMouseAxisScale * m.sensitivty;
        if (perPixel <= 0) return;
        float maxTurn = 400.0f * static_cast<float>(w.fixedFrameTime());
        float dyaw = std::clamp(wrap180(yaw - m.Look.x), -maxTurn, maxTurn);
        float dpitch = usePitch ? std::clamp(pitch - m.Look.y, -maxTurn, maxTurn) : 0.0f;
        in.addMouseDelta({dyaw / perPixel, -dpitch / perPixel});
    }

    void walk(World& w, ScriptedInput& in, Movement& m, Entity& target) {
        Vec3 from = m.transform().position();
        Vec3 goal = target.transform().position();
        float parentYaw = 0;
        if (Transform* p = m.transform().parent()) parentYaw = p->eulerAngles().y;
        if (m_arrived || (flatDistance(from, goal) < 1.5f && std::abs(from.y - goal.y) < 3.0f)) {
            arrive(w, in, m, target, parentYaw);
            return;
        }
        NavSystem& nav = navigation(w);
        Vec3 onMesh;
        if (!nav.samplePosition(goal, 5.0f, onMesh)) {
            m_target.reset();
            return;
        }
        // Re-plan a few times a second, not every frame.
        if (m_pathAge-- <= 0 || m_path.empty()) {
            nav::NavPath path = nav.calculatePath(from, onMesh);
            m_path = path.status == nav::PathStatus::None ? std::vector<Vec3>{} : path.corners;
            m_pathAge = 10;
        }
        const Vec3* next = nullptr;
        for (const Vec3& c : m_path)
            if (flatDistance(c, from) > 0.3f) {
                next = &c;
                break;
            }
        if (!next) {
            // At the end of the path: close enough to what stands off the
            // mesh (a locker, a wardrobe); else the mesh ends short of it (a
            // locked door).
            if (flatDistance(from, goal) < 3.0f && std::abs(from.y - goal.y) < 3.0f) m_arrived = true;
            else m_target.reset();
            return;
        }
        float yaw = std::atan2(next->x - from.x, next->z - from.z) * kRadToDeg - parentYaw;
        turnTowards(w, in, m, yaw, 0, true);
        in.setAxis("Vertical", 1);
        // Held in place: sidestep a moment, and try the door in front.
        if (++m_stuckFrames >= 20) {
            if (flatDistance(from, m_lastCheck) < 0.15f) {
                m_sidestep = 40;
                m_side = -m_side;
                tap(in, Key::Q);
            }
            m_lastCheck = from;
            m_stuckFrames = 0;
        }
        if (m_sidestep > 0) {
            --m_sidestep;
            in.setAxis("Horizontal", m_side);
        }
        in.setKey(Key::LeftShift, m_run);
        in.setKey(Key::C, m_crouch);
    }

    // At the target: face it, then do what the plan came for.
    void arrive(World& w, ScriptedInput& in, Movement& m, Entity& target, float parentYaw) {
        if (!m_arrived) {
            m_arrived = true;
            m_aimFrames = 0;
        }
        Entity* cam = m.CameraHolder.get();
        Vec3 eye = cam ? cam->transform().position() : m.transform().position();
        Vec3 aim = target.transform().position();
        for (Collider* c : target.getComponents<Collider>())
            if (!c->isTrigger && !dynamic_cast<CharacterController*>(c)) {
                aim = target.transform().transformPoint(c->center);
                break;
            }
        Vec3 d = aim - eye;
        float flat = std::hypot(d.x, d.z);
        float yaw = std::atan2(d.x, d.z) * kRadToDeg - parentYaw;
        float pitch = -std::atan2(d.y, std::max(flat, 1e-3f)) * kRadToDeg;
        turnTowards(w, in, m, yaw, pitch, true);
        if (++m_aimFrames < 25) return;
        switch (m_plan) {
        case Plan::WalkToThing:
            // Whichever the thing offers: take it, use on it, open it (a key
            // whose button is not showing does nothing).
            if (m_aimFrames == 25) tap(in, Key::F);
            else if (m_aimFrames == 29) tap(in, Key::E);
            else if (m_aimFrames == 33) tap(in, Key::Q);
            else if (m_aimFrames == 60) tap(in, Key::F);  // what opening it showed
            if (m_aimFrames < 60) return;
            break;
        case Plan::Hide:
            tap(in, Key::H);
            ++m_stats.hides;
            m_hiddenUntil = now(w) + m_rng.range(2.0f, 10.0f);
            break;
        case Plan::WalkToPlace: {
            static const Key keys[] = {Key::E, Key::Q, Key::G, Key::Space, Key::X};
            tap(in, keys[m_rng.range(0, static_cast<int>(std::size(keys)))]);
            break;
        }
        default:  // at the teacher: stay and be caught
            startPlan(Plan::Idle, m_rng.range(3.0f, 10.0f));
            m_planStart = now(w);
            m_planEnds = m_planStart + 5;
            return;
        }
        m_planEnds = std::min(m_planEnds, now(w) + 0.2);
        m_target.reset();
    }

    Random m_rng;
    Stats m_stats;
    int m_scene = -2;
    int m_loads = -1;
    std::map<int, HeapAfterLoad> m_afterLoad;
    Plan m_plan = Plan::Idle;
    double m_planStart = 0, m_planEnds = 0, m_clickAt = -1, m_hiddenUntil = -1;
    Handle<Entity> m_target;
    Handle<Movement> m_movement;
    std::vector<Handle<Entity>> m_things;
    int m_wayIn = -1;
    bool m_arrived = false, m_run = false, m_crouch = false;
    int m_aimFrames = 0;
    std::vector<Vec3> m_path;
    int m_pathAge = 0;
    Vec3 m_lastCheck;
    int m_stuckFrames = 0, m_sidestep = 0;
    float m_side = 1;
    std::vector<Key> m_tapped;
    bool m_mouseDown = false, m_darkShown = false, m_holding = false;
    int m_screenLook = 0;
    bool m_screenBusy = false;
};

// One player for the scenario's game: successive lines go on playing.
struct PlayerSlot {
    const World* world = nullptr;
    std::unique_ptr<RandomPlayer> player;
};
PlayerSlot& slot() {
    static PlayerSlot s;
    return s;
}

bool randomPlay(ScenarioRunner& r, const ScenarioLine& l) {
    double seconds = std::stod(l.args[0]);
    World& w = r.world();
    PlayerSlot& s = slot();
    if (s.world != &w || !s.player) {
        s.world = &w;
        s.player = std::make_unique<RandomPlayer>(r.game().options().seed.value_or(0));
    }
    // Errors the game logs while the player plays fail the line, except the
    // ad network's own answers, which the ad layer logs as errors (an ad that
    // did not load or could not open because another one was on screen).
    std::vector<std::string> errors;
    long adFailures = 0;
    int sink = log::addSink([&](log::Level level, std::string_view text) {
        if (level != log::Level::Error) return;
        if (text.find("failed to load an ad") != std::string_view::npos ||
            text.find("failed to open full screen content") != std::string_view::npos ||
            text.find(" ad is not ready") != std::string_view::npos) {
            ++adFailures;
            return;
        }
        if (errors.size() < 5) errors.emplace_back(text);
    });
    const Stats before = s.player->stats();
    auto frames = static_cast<long>(std::ceil(seconds / w.fixedFrameTime() - 1e-6));
    for (long i = 0; i < frames && !w.quitRequested(); ++i) s.player->step(r);
    log::removeSink(sink);
    const Stats& a = s.player->stats();
    long rss, peak;
    residentMemory(rss, peak);
    std::ostringstream out;
    out << "random play: " << seconds << " s (" << a.frames - before.frames << " frames), " << a.deaths - before.deaths
        << " deaths, " << a.pickups - before.pickups << " pick-ups, " << a.hides - before.hides << " hides, "
        << a.sprays - before.sprays << " sprays, " << a.presses - before.presses << " key presses, "
        << a.clicks - before.clicks << " clicks, " << a.menus - before.menus << " menus, " << adFailures
        << " ads failed; resident " << rss << " kB (peak " << peak << " kB); live heap " << liveHeapKb() << " kB";
    // One figure per scene loaded this line, "after loads of scene N: LOWEST kB xLOADS".
    for (const auto& [scene, h] : s.player->takeHeapAfterLoads())
        out << "; after loads of scene " << scene << ": " << h.minKb << " kB x" << h.loads;
    r.note(l, out.str());
    if (w.quitRequested()) r.fail(l, "the game quit during random play");
    else if (!errors.empty()) r.fail(l, "the game logged an error during random play: " + errors.front());
    else r.pass();
    return true;
}

}  // namespace

void registerRandomPlayerCommands() {
    ScenarioRunner::addCommand("random-play", {1, 1, false, randomPlay, [](const ScenarioLine& l, std::string& e) {
                                                   double s;
                                                   return scenarioSeconds(l.args[0], s, e);
                                               }});
}

}  // namespace ah
