/*
 * Two animation event methods share play(), which sends clip 0 or 1 to the source found in
 * start().
 */
#include "player/step.h"

namespace ah {

void Step::describe(FieldVisitor& v) {
    v.field("step", step);
    v.field("audioSource", audioSource);
    v.method("Step_Sound1", *this, &Step::Step_Sound1);
    v.method("Step_Sound2", *this, &Step::Step_Sound2);
}

// Replaces whatever source the described field held before.
void Step::start() { audioSource = entity().getComponent<AudioSource>(); }

void Step::Step_Sound1() { play(0); }
void Step::Step_Sound2() { play(1); }

void Step::play(size_t i) {
    // With a single clip listed, the second foot stays silent instead of reading past the end.
    if (i >= step.size()) return;
    audioSource.with([&](AudioSource& a) { a.PlayOneShot(step[i]); });
}

}  // namespace ah
