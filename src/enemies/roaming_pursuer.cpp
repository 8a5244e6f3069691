/*
 * Runs a pursuer as a state machine keyed by the string `state`, stepped once per `update`, with
 * speeds and distances supplied by the subclass. Roaming cycles through "idle", "walk", "idles"
 * and "search"; `checkSight` breaks into it by setting "chase". A catch starts `killRoutine`,
 * which plays out over several seconds while `update` keeps running beside it. The two share
 * `state`, `test` and the agent's speed, so a change to one must be checked against the other.
 */
#include "enemies/roaming_pursuer.h"

#include "enemies/character_death_system.h"
#include "enemies/player_system.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
void play(const Handle<AudioSource>& h) {
    h.with([](AudioSource& a) { a.Play(); });
}
void stop(const Handle<AudioSource>& h) {
    if (AudioSource* a = h.get()) a->Stop();
}
}  // namespace

void RoamingPursuer::describeCommon(FieldVisitor& v) {
    v.field("playerObjl", playerObjl);
    v.field("characterDeathSystem", characterDeathSystem);
    v.field("player", player);
    v.field("footsounds", footsounds);
    v.field("growl", growl);
    v.field("kill", kill);
    v.field("atackAudio", atackAudio);
    v.field("deathCam", deathCam);
}

void RoamingPursuer::describeTail(FieldVisitor& v) {
    v.field("camPos", camPos);
    v.field("nav", nav);
    v.field("sound", sound);
    v.field("anim", anim);
    v.field("state", state);
    v.field("alive", alive);
    v.field("wait", wait);
    v.field("highAlert", highAlert);
    v.field("alertness", alertness);
    v.field("_bloodUi", _bloodUi);
    v.field("waiting", waiting);
    v.field("picture", picture);
    v.method("checkSight", *this, &RoamingPursuer::checkSight);
}

// Null when the handle is empty or its entity has no `PlayerSystem`; sightings and the chase are
// then ignored.
PlayerSystem* RoamingPursuer::playerSystem() const {
    Entity* p = player.get();
    return p ? p->getComponent<PlayerSystem>() : nullptr;
}

void RoamingPursuer::setSpeed(float s) {
    if (auto* a = nav.get()) a->speed = s;
}
void RoamingPursuer::trigger(const char* name) {
    if (auto* a = anim.get()) a->SetTrigger(name);
}
void RoamingPursuer::resetTriggers(std::initializer_list<const char*> names) {
    if (auto* a = anim.get())
        for (const char* n : names) a->ResetTrigger(n);
}

void RoamingPursuer::start() {
    // An agent on this entity replaces the authored one; without it the authored handle stays.
    if (auto* own = entity().getComponent<NavMeshAgent>()) nav = own;
    setSpeed(roamSpeed());
    if (auto* a = anim.get()) a->speed = 3.2f;
}

bool RoamingPursuer::roamDestination(Vec3& out) {
    // The point lies on the surface of a sphere, so with `alertness` 100 it may be up to 100 units
    // above or below the pursuer. Snapping to the mesh makes it walkable.
    const Vec3 roam = random().onUnitSphere() * alertness + transform().position();
    return navigation(world()).samplePosition(roam, kRoamSnap, out);
}

void RoamingPursuer::update() {
    if (waiting || !alive) return;
    const float dt = deltaTime();
    NavMeshAgent* agent = nav.get();
    if (Animator* a = anim.get(); a && agent) a->SetFloat("velocity", agent->velocity().magnitude());

    // These are separate ifs, not an else chain: a state set here is handled by a later block in
    // the same update. "search" going back to "idle" waits for the next update, as this block has
    // already passed.
    if (state == "idle") {
        test = false;
        stop(growl);
        setSpeed(roamSpeed());
        Vec3 target;
        // `picture` stays set until a search runs out, so a trip cut short by a chase is taken up
        // again at the next "idle".
        if (Entity* p = pictureTrnsform.get(); picture && p) {
            if (agent) agent->setDestination(p->transform().position());
        } else if (roamDestination(target) && agent) {
            agent->setDestination(target);
        }
        state = "walk";
    }
    if (state == "walk") {
        resetTriggers({"Search", "RunPlayer", "Idle"});
        trigger("Run");
        // As the teacher: a point it cannot reach is walked to its nearest reachable point.
        if (agent && agent->pathPartial()) {
            // The last corner of a partial path is as far as the agent can get. Making it the
            // destination lets the arrival test below succeed.
            const nav::NavPath p = navigation(world()).calculatePath(transform().position(), agent->destination());
            if (p.status == nav::PathStatus::Partial && !p.corners.empty()) agent->setDestination(p.corners.back());
        }
        // While a path is pending the remaining distance can't be trusted, so it doesn't count as
        // arrival. A pursuer with no agent arrives at once.
        if (!agent || (agent->remainingDistance() <= agent->stoppingDistance + kArrivalSlack && !agent->pathPending())) {
            arrived();
            wait = kPauseSeconds;
            state = "idles";
        }
    }
    if (state == "idles") {
        if (wait > 0) {
            stop(growl);
            test = false;
            resetTriggers({"Run", "RunPlayer", "Search"});
            trigger("Idle");
            wait -= dt;
        } else {
            // `wait` is reused as the search timer, so it must be reloaded before the state
            // changes; left at 0, the search would end at once.
            wait = kSearchSeconds;
            state = "search";
            resetTriggers({"Idle"});
        }
    }
    if (state == "search") {
        if (wait > 0) {
            resetTriggers({"Run", "RunPlayer", "Idle"});
            trigger("Search");
            wait -= dt;
            // At 30 degrees per second for 2 s, the whole search turns it about 60 degrees.
            transform().rotateLocal({0, kSearchTurn * dt, 0});
        } else {
            picture = false;
            state = "idle";
        }
    }
    if (state == "chase") {
        PlayerSystem* ps = playerSystem();
        if (ps && ps->alive && agent) {
            const Vec3 target = player->transform().position();
            agent->setDestination(target);
            if (distance(transform().position(), target) > giveUpDistance()) {
                // The agent needs a full path for a catch: on a partial one the remaining distance
                // leads to the path's end, not to the player.
                state = "idle";
            } else if (agent->remainingDistance() <= agent->stoppingDistance + catchReach() &&
                       !agent->pathPending() && !agent->pathPartial()) {
                setSpeed(0);
                startRoutine(*this, killRoutine());
                // Keeps the chase block from running again while the kill plays, as `state` stays
                // "chase" for the first 1.4 s of it.
                ps->alive = false;
            }
        }
    }
}

void RoamingPursuer::checkSight() {
    PlayerSystem* ps = playerSystem();
    if (!ps || !ps->alive) return;
    // `test` keeps repeated sightings in one chase from restarting the sounds; "idle" and the
    // pause clear it.
    if (!test) {
        play(growl);
        play(atackAudio);
        test = true;
    }
    resetTriggers({"Search", "Run", "Idle"});
    trigger("RunPlayer");
    state = "chase";
    setSpeed(chaseSpeed());
}

// No guard against a second routine, and no body on the camera: it is tweened
// down, not dropped.
Routine RoamingPursuer::killRoutine() {
    deathCam.with([](Entity& e) { e.setActive(true); });
    tweens(world()).play(*this, Tween::localRotate(deathCam, {0, 180, 0}, 0.5f));
    resetTriggers({"Run", "RunPlayer", "Idle", "Search"});
    co_await seconds(0.4f);

    trigger("Attack");
    play(kill);
    co_await seconds(1.0f);

    if (UiImage* img = _bloodUi.get()) {
        img->entity().setActive(true);
        tweens(world()).play(*this, Tween::fadeAlpha(Handle<AlphaTarget>(img), 1, 1.0f));
    }
    tweens(world()).play(*this, Tween::localMove(deathCam, {0.253f, 0.7f, 2.636f}, 0.8f));
    tweens(world()).play(*this, Tween::localRotate(deathCam, {0, 180, 80}, 0.8f));
    // From here `update` walks through the pause and search states again while the rest of this
    // routine plays.
    state = "idles";
    co_await seconds(0.8f);

    // Detached so the pursuer's own movement no longer carries the camera along.
    deathCam.with([](Entity& e) { e.setParent(nullptr); });
    co_await seconds(1.0f);

    // Reached about 3.2 s after the catch: 0.4 + 1.0 + 0.8 + 1.0.
    characterDeathSystem.with([](CharacterDeathSystem& d) { d.DeathPlayer(); });
    co_await seconds(3.5f);

    setSpeed(afterKillSpeed());
    stop(atackAudio);
    stop(growl);
    resetTriggers({"Attack"});
    trigger("Run");
    if (UiImage* img = _bloodUi.get()) {
        img->entity().setActive(false);
        img->setAlpha(0);
    }
    co_await seconds(2.0f);

    test = false;
    co_await seconds(2.0f);

    deathCam.with([](Entity& e) { e.setActive(false); });
    // Puts the camera back under the model and raises it from 0.7 to 2.187, ready for the next
    // kill.
    if (Animator* model = anim.get()) deathCam.with([model](Entity& e) { e.setParent(&model->entity()); });
    tweens(world()).play(*this, Tween::localMove(deathCam, {0.253f, 2.187f, 2.636f}, 0.1f));
}

}  // namespace ah
