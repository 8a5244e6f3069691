#include "enemies/chase_cue.h"

#include <algorithm>

namespace ah {

void ChaseCue::describe(FieldVisitor& v) {
    v.field("teacher", teacher);
    v.field("cue", cue);
    v.field("maxVolume", maxVolume);
    v.field("riseTime", riseTime);
    v.field("fallTime", fallTime);
    v.field("calmPitch", calmPitch);
    v.field("chasePitch", chasePitch);
    v.field("level", level);
}

void ChaseCue::update() {
    const ITeacher* t = teacher.get();
    const bool hunting = t && t->chasing();
    const float dt = deltaTime();
    if (hunting) level = std::min(1.0f, level + dt / std::max(riseTime, 1e-3f));
    else level = std::max(0.0f, level - dt / std::max(fallTime, 1e-3f));

    AudioSource* s = cue.get();
    if (!s) return;
    // Ease in: the first part of the swell is quiet, so a chase that ends at
    // once barely registers, and the loudest part comes with a long hunt.
    s->volume = maxVolume * level * level;
    s->pitch = calmPitch + (chasePitch - calmPitch) * level;
    if (level > 0 && !s->isPlaying()) s->Play();
    else if (level == 0 && s->isPlaying()) s->Stop();
}

}  // namespace ah
