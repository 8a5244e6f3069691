/*
 * Step_Sound turns a walk-clip event into one delayed sound. The running flag closes the gate at
 * once, then a tween sequence waits, plays a random clip, rests and opens the gate again.
 */
#include "player/random_sounds.h"

#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace ah {

void RandomSounds::describe(FieldVisitor& v) {
    v.field("monsterSystem", monsterSystem);
    v.field("step", step);
    v.field("audioSource", audioSource);
    v.field("start", running);
    v.method("Step_Sound", *this, &RandomSounds::Step_Sound);
}

void RandomSounds::Step_Sound() {
    ITeacher* t = monsterSystem.get();
    if (!t || t->state != "walk" || running) return;
    running = true;
    tweens(world())
        .sequence(*this)
        .appendInterval(kDelay)
        .appendCallback([this] {
            // Leaves only this callback: with no clips nothing plays, but the rest still follows
            // and clears running.
            if (step.empty()) return;
            const auto i = static_cast<size_t>(random().range(0, static_cast<int>(step.size())));
            audioSource.with([&](AudioSource& a) { a.PlayOneShot(step[i]); });
        })
        .appendInterval(kRest)
        .appendCallback([this] { running = false; });
}

}  // namespace ah
