/*
 * Starts the wired source when an authored call names PlayClip; an empty handle stays silent.
 */
#include "player/items/play_sound_on_use.h"

namespace ah {

void PlaySoundOnUse::PlayClip() {
    clip.with([](AudioSource& s) { s.Play(); });
}

void PlaySoundOnUse::describe(FieldVisitor& v) {
    v.field("clip", clip);
    v.method("PlayClip", *this, &PlaySoundOnUse::PlayClip);
}

}  // namespace ah
