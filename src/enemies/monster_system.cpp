/*
 * Runs the teacher from the text in `state`, which update() compares block by block each frame,
 * while routines beside it play out the kill and the growl fades over several seconds.
 * checkSight() and HearNoise() steer her by writing `state`, and a later update() acts on it. A
 * catch in the chase block starts killRoutine(), which then writes `state` too. Flags keep
 * repeated calls from stacking: cur for the kill, tster and Up for the fades, test for the laugh.
 */
#include "enemies/monster_system.h"

#include <cmath>

#include "enemies/change_difficulty.h"
#include "enemies/character_death_system.h"
#include "enemies/player_system.h"
#include "interfaces/player_controls.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "state/project_settings.h"

namespace ah {

void MonsterSystem::describe(FieldVisitor& v) {
    v.field("characterDeathSystem", characterDeathSystem);
    v.field("player", player);
    v.field("playerUi", playerUi);
    v.field("growl", growl);
    v.field("kill", kill);
    v.field("idle", idle);
    v.field("search", search);
    v.field("stan", stan);
    v.field("smeh", smeh);
    v.field("deathCam", deathCam);
    v.field("nav", nav);
    v.field("anim", anim);
    v.field("state", state);
    v.field("wait", wait);
    v.field("alertness", alertness);
    v.field("_bloodUi", _bloodUi);
    v.field("waiting", waiting);
    v.field("changeDifficulty", changeDifficulty);
    v.field("test", test);
    v.field("tster", tster);
    v.field("idles", idles);
    v.field("seatches", seatches);
    v.field("idlesChek", idlesChek);
    v.field("_save", _save);
    v.field("cur", cur);
    v.field("cameraRb", cameraRb);
    v.field("Up", Up);
    v.method("checkSight", *this, &MonsterSystem::checkSight);
    v.method("SmuzAudioDown", *this, &MonsterSystem::SmuzAudioDown);
    v.method("SmuzAudioUp", *this, &MonsterSystem::SmuzAudioUp);
    v.method("HearNoise", *this, &MonsterSystem::HearNoise);
}

void MonsterSystem::checkLevel(std::vector<std::string>& faults) const {
    if (!entity().getComponent<NavMeshAgent>()) faults.push_back("MonsterSystem needs a NavMeshAgent on its object");
    // An empty player handle is no fault here: playerSystem() then returns null, and both the
    // chase block and checkSight() do nothing.
    if (const Entity* p = player.get(); p && !p->getComponent<PlayerSystem>())
        faults.push_back("player '" + p->path() + "' has no PlayerSystem");
}

// --- helpers -------------------------------------------------------------------

PlayerSystem* MonsterSystem::playerSystem() const {
    Entity* p = player.get();
    return p ? p->getComponent<PlayerSystem>() : nullptr;
}

// Without a ChangeDifficulty this returns the agent's current speed, so setSpeed(normalSpeed())
// changes nothing.
float MonsterSystem::normalSpeed() const {
    const ChangeDifficulty* d = changeDifficulty.get();
    return d ? d->normalSpeed : (nav.get() ? nav->speed : 0.0f);
}

float MonsterSystem::runSpeed() const {
    const ChangeDifficulty* d = changeDifficulty.get();
    return d ? d->runSpeed : (nav.get() ? nav->speed : 0.0f);
}

void MonsterSystem::setSpeed(float s) {
    if (auto* a = nav.get()) a->speed = s;
}

void MonsterSystem::trigger(const char* name) {
    if (auto* a = anim.get()) a->SetTrigger(name);
}

void MonsterSystem::resetTriggers(std::initializer_list<const char*> names) {
    if (auto* a = anim.get())
        for (const char* n : names) a->ResetTrigger(n);
}

namespace {
void play(const Handle<AudioSource>& s) {
    if (auto* a = s.get()) a->Play();
}
}  // namespace

// --- frame -----------------------------------------------------------------------

void MonsterSystem::start() {
    // Replaces whatever agent the level assigned, and must come first because setSpeed() writes
    // through nav.
    if (auto* own = entity().getComponent<NavMeshAgent>()) nav = own;
    setSpeed(normalSpeed());
    if (auto* a = anim.get()) a->speed = 3.2f;
}

void MonsterSystem::update() {
    if (waiting) return;
    const float dt = deltaTime();

    // Each block sees the state the previous one left, so one frame can pass
    // through several states.
    if (state == "idle") {
        seatches = false;
        test = false;
        Up = false;
        // The point lies on a sphere, not in it: with alertness 100 it is 100 units away in a
        // random direction, often above or below the floor, and the snap to the mesh brings it
        // back.
        const Vec3 roam = random().onUnitSphere() * alertness + transform().position();
        Vec3 onMesh;
        // No mesh point within reach: the agent keeps the destination it has.
        if (navigation(world()).samplePosition(roam, kRoamSnap, onMesh) && !idlesChek)
            if (auto* a = nav.get()) a->setDestination(onMesh);
        state = "walk";
    }
    if (state == "walk") {
        resetTriggers({"Search", "RunPlayer", "Idle"});
        trigger("Run");
        setSpeed(normalSpeed());
        // A walk to a place it cannot reach (a roam point or a noise behind a locked
        // door) would never arrive: its remaining distance keeps the gap to the
        // target. Walk to the nearest reachable point instead.
        if (auto* a = nav.get(); a && a->pathPartial()) {
            const nav::NavPath p = navigation(world()).calculatePath(transform().position(), a->destination());
            if (p.status == nav::PathStatus::Partial && !p.corners.empty()) a->setDestination(p.corners.back());
        }
        // Having no agent counts as arrived, so the machine moves on to the pause instead of
        // staying in "walk". A path still being worked out does not count, as its remaining
        // distance says nothing yet.
        if (auto* a = nav.get();
            !a || (a->remainingDistance() <= a->stoppingDistance + kArrivalSlack && !a->pathPending())) {
            wait = 2.2f;
            state = "idles";
        }
    }
    if (state == "idles") {
        // Counts down the 2.2 s set on arrival. The idles flag makes the sound play once per
        // pause, and the search block clears it for the next one.
        if (wait > 0) {
            if (!idles) play(idle);
            idles = true;
            resetTriggers({"Run", "RunPlayer", "Search"});
            trigger("Idle");
            wait -= dt;
        } else {
            // At 30 degrees a second, these 2 s turn her about 60 degrees during the search.
            wait = 2;
            state = "search";
            resetTriggers({"Idle"});
        }
    }
    if (state == "search") {
        if (wait > 0) {
            idles = false;
            if (!seatches) {
                if (auto* a = idle.get()) a->Stop();
                play(search);
                seatches = true;
            }
            resetTriggers({"Run", "RunPlayer", "Idle"});
            trigger("Search");
            wait -= dt;
            transform().rotateLocal({0, 30.0f * dt, 0});
        } else {
            log::info("idle");
            state = "idle";
        }
    }
    if (state == "chase") {
        PlayerSystem* ps = playerSystem();
        NavMeshAgent* a = nav.get();
        // Once the player is dead this block does nothing, so she cannot catch twice while the
        // kill routine plays.
        if (ps && ps->alive && a) {
            const Vec3 target = player->transform().position();
            a->setDestination(target);
            // The "idle" block stands above this one, so the change is acted on in the next
            // update(), which picks a roam point and goes straight on into "walk".
            if (distance(transform().position(), target) > kChaseGiveUp) {
                setSpeed(normalSpeed());
                state = "idle";
            } else if (a->remainingDistance() <= a->stoppingDistance + kCatchReach && !a->pathPending() &&
                       ps->alive &&
                       // The remaining distance of a path that stops short adds the straight gap to
                       // the target, which would catch through a locked door: only a full path catches.
                       !a->pathPartial() &&
                       // Nor one that ends where the mesh does, short of a player off it (crawled
                       // into the duct behind its grate): the path reaches the mesh point, not them.
                       offMeshGap(a->destination(), target) <= kOffMeshReach) {
                catchPlayer(*ps);
            }
        }
    }
}

// Height is left out on purpose of the measure: a player 3 units up but 1 across in both x and z
// gives about 1.41, within kOffMeshReach, while 1.2 in both gives about 1.70 and is out of reach.
float MonsterSystem::offMeshGap(Vec3 meshPoint, Vec3 player) {
    const float dx = meshPoint.x - player.x, dz = meshPoint.z - player.z;
    return std::sqrt(dx * dx + dz * dz);
}

void MonsterSystem::checkSight() {
    PlayerSystem* ps = playerSystem();
    // catchPlayer() clears alive, so sightings during the kill cannot restart the chase.
    if (waiting || !ps || !ps->alive) return;
    resetTriggers({"Search", "Run", "Idle"});
    trigger("RunPlayer");
    // Sightings repeat while the player stays in view. test limits them to one laugh, until the
    // "idle" block or the end of a growl fade-out clears it.
    if (!test) {
        if (!smeh.empty()) play(smeh[static_cast<size_t>(random().range(0, static_cast<int>(smeh.size())))]);
        test = true;
    }
    state = "chase";
    setSpeed(runSpeed());
}

// --- the catch -------------------------------------------------------------------

void MonsterSystem::catchPlayer(PlayerSystem& ps) {
    SmuzAudioDown();
    playerUi.with([](Entity& e) { e.setActive(false); });
    // Caught is held: the body stays where she took it until the respawn
    // gives the controls back, instead of walking on under the death camera
    // and dying wherever it got to.
    if (Entity* p = player.get())
        if (auto* controls = p->getComponent<IPlayerControls>()) controls->SetControlsEnabled(false);
    // Stops her by speed alone. `state` is left as it is, and killRoutine() moves it on later.
    setSpeed(0);
    startRoutine(*this, killRoutine());
    ps.alive = false;
}

// The waits add up from the catch: attack at 0.4 s, camera body released at 1.4 s, camera detached
// at 2.2 s, DeathPlayer() at 3.5 s, blood hidden at 5.0 s, and everything put back at 7.0 s. If
// cur is already set, a second start ends at once.
Routine MonsterSystem::killRoutine() {
    if (cur) co_return;
    cur = true;
    SmuzAudioDown();
    deathCam.with([](Entity& e) { e.setActive(true); });
    tweens(world()).play(*this, Tween::localRotate(deathCam, {0, 180, 0}, 0.5f));
    resetTriggers({"Run", "RunPlayer", "Idle", "Search"});
    co_await seconds(0.4f);

    trigger("Attack");
    play(kill);
    co_await seconds(1.0f);

    if (_save.get() && _save->blood) {
        if (UiImage* img = _bloodUi.get()) {
            img->entity().setActive(true);
            tweens(world()).play(*this, Tween::fadeAlpha(Handle<AlphaTarget>(img), 1, 1.0f));
        }
    }
    tweens(world()).play(*this, Tween::localRotate(deathCam, {0, 180, 60}, 0.8f));
    if (auto* rb = cameraRb.get()) rb->isKinematic = false;
    state = "idles";
    co_await seconds(0.8f);

    // Without a parent the camera no longer follows the model's movement. It is attached again at
    // the end.
    deathCam.with([](Entity& e) { e.setParent(nullptr); });
    co_await seconds(1.3f);

    characterDeathSystem.with([](CharacterDeathSystem& d) { d.DeathPlayer(); });
    co_await seconds(1.5f);

    resetTriggers({"Attack"});
    trigger("Run");
    // Alpha returns to 0 so that the next kill fades the overlay in from transparent.
    if (UiImage* img = _bloodUi.get()) {
        img->entity().setActive(false);
        img->setAlpha(0);
    }
    co_await seconds(2.0f);

    state = "idle";
    deathCam.with([](Entity& e) { e.setActive(false); });
    setSpeed(normalSpeed());
    // The parent must be back before the move below, whose target is local to the model, and the
    // body must be kinematic again so that physics does not pull against the tween.
    if (Animator* model = anim.get()) deathCam.with([model](Entity& e) { e.setParent(&model->entity()); });
    if (auto* rb = cameraRb.get()) rb->isKinematic = true;
    tweens(world()).play(*this, Tween::localMove(deathCam, {0.253f, 2.187f, 2.636f}, 0.1f));
    // Cleared last, because smuzAudioUp() also checks it and must not start the growl during the
    // sequence.
    cur = false;
}

// --- growl ------------------------------------------------------------------------

namespace {
float soundVolume() {
    if (ProjectSettings* s = ProjectSettings::Instance.get()) return s->volumeSound;
    return 1.0f;
}
}  // namespace

void MonsterSystem::SmuzAudioDown() { startRoutine(*this, smuzAudioDown()); }

// With the teacher switched off (Ghost mode) its agent refuses the destination
// and only the state is written.
void MonsterSystem::HearNoise(const Vec3& point) {
    // This also breaks off a chase: the "walk" block puts her back to normal speed.
    SetDestination(point);
    state = "walk";
}

void MonsterSystem::SetDestination(const Vec3& point) {
    // Recorded even when there is no agent to send, since debugView() reports the last point.
    m_lastSent = point;
    m_sent = true;
    NavMeshAgent* agent = nav.get();
    if (!agent) agent = entity().getComponent<NavMeshAgent>();
    if (agent) agent->setDestination(point);
}

Routine MonsterSystem::smuzAudioDown() {
    if (tster) co_return;
    log::info("audioDown");
    tster = true;
    // Float on purpose: from 1.0 this runs 10 steps (11 in double).
    float v = soundVolume();
    // v is lowered before it is written, so from 1.0 the first volume set is 0.9. Ten steps of
    // 0.25 s and the 3 s wait stop the growl after about 5.5 s.
    while (v >= 0) {
        v -= 0.1f;
        if (auto* g = growl.get()) g->volume = v;
        co_await seconds(0.25f);
    }
    co_await seconds(3.0f);
    if (auto* g = growl.get()) g->Stop();
    test = false;
    tster = false;
}

void MonsterSystem::SmuzAudioUp() { startRoutine(*this, smuzAudioUp()); }

Routine MonsterSystem::smuzAudioUp() {
    if (Up) co_return;
    Up = true;
    log::info("audioUp");
    if (cur) co_return;
    play(growl);
    const float target = soundVolume();
    float v = 0;
    if (auto* g = growl.get()) g->volume = v;
    // The last step may pass the target: 0.25 gives 0.1, 0.2, 0.3 and ends there.
    while (v < target) {
        v += 0.1f;
        if (auto* g = growl.get()) g->volume = v;
        co_await seconds(0.25f);
    }
    co_await seconds(5.0f);
    // Each completed fade-in leads to a fade-out, which starts from the sound setting and not from
    // v.
    SmuzAudioDown();
}

}  // namespace ah
