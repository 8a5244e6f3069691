/*
 * Switches the player between noticeable and unnoticeable at the zone's border and swaps the two
 * ambiences to match. Leaving also sets `exit`, which makes `update` watch a chasing teacher until
 * she reaches the spot where the player left; entering clears it and ends that watch.
 */
#include "enemies/switch_main_audio.h"

#include "enemies/monster_system.h"
#include "enemies/player_system.h"
#include "platform/audio/audio_components.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"

namespace ah {

namespace {
bool isPlayer(const Collider& c) { return c.entity().name() == "player"; }

// Prefers the teacher's own handle and falls back to an agent on her entity, so it works while
// `nav` is empty. May return null.
NavMeshAgent* agentOf(MonsterSystem& m) {
    if (NavMeshAgent* a = m.nav.get()) return a;
    return m.entity().getComponent<NavMeshAgent>();
}
}  // namespace

void SwitchMaInAudio::describe(FieldVisitor& v) {
    v.field("playerSystem", playerSystem);
    v.field("monsterSystem", monsterSystem);
    v.field("AmbientInside", AmbientInside);
    v.field("AmbientSide", AmbientSide);
    v.field("exit", exit);
    v.field("eyes", eyes);
}

void SwitchMaInAudio::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    exit = false;
    playerSystem.with([](PlayerSystem& p) { p.alive = true; });
    startRoutine(*this, fade(AmbientInside, AmbientSide));
}

void SwitchMaInAudio::onTriggerExit(Collider& other) {
    if (!isPlayer(other)) return;
    monsterSystem.with([](MonsterSystem& m) { m.SmuzAudioDown(); });
    playerSystem.with([](PlayerSystem& p) { p.alive = false; });
    if (MonsterSystem* m = monsterSystem.get(); m && m->state == "chase") {
        // The destination is taken once, at the moment of leaving, so she runs to that spot and
        // does not follow the player from here.
        if (PlayerSystem* p = playerSystem.get())
            if (NavMeshAgent* agent = agentOf(*m)) agent->setDestination(p->transform().position());
    }
    exit = true;
    startRoutine(*this, fade(AmbientSide, AmbientInside));
}

void SwitchMaInAudio::update() {
    MonsterSystem* m = monsterSystem.get();
    if (!m || !exit || m->state != "chase") return;
    NavMeshAgent* agent = agentOf(*m);
    // The same arrival slack as the teacher's own walk: an agent halts a hair
    // beyond its stopping distance.
    if (agent && agent->remainingDistance() <= agent->stoppingDistance + MonsterSystem::kArrivalSlack &&
        !agent->pathPending())
        m->state = "idle";
}

Routine SwitchMaInAudio::fade(Handle<AudioSource> down, Handle<AudioSource> up) {
    // Started before the other source fades, so it runs at its present volume for about 1.05 s,
    // until the second loop first writes 0.1.
    up.with([](AudioSource& s) { s.Play(); });
    // Float steps on purpose: 0.7 down by 0.1 takes seven steps, ending just below 0.
    float v = kFadeTop;
    while (v >= 0) {
        // Stepped before the write, so the first volume set is 0.6, whatever the source had
        // before.
        v -= kFadeStep;
        down.with([v](AudioSource& s) { s.volume = v; });
        co_await seconds(kFadeSeconds);
    }
    float w = 0;
    while (w < kFadeTop) {
        w += kFadeStep;
        up.with([w](AudioSource& s) { s.volume = w; });
        co_await seconds(kFadeSeconds);
    }
}

}  // namespace ah
