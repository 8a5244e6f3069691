/*
 * Looks the AudioSource up at each call, so one added later is found, and logs the object's path
 * if none exists.
 */
#include "player/items/playsound.h"

#include "platform/audio/audio_components.h"
#include "platform/core/log.h"

namespace ah {

void Playsound::Clicky() {
    if (AudioSource* s = entity().getComponent<AudioSource>()) s->Play();
    else log::warn("Playsound on '", entity().path(), "' has no AudioSource");
}

void Playsound::describe(FieldVisitor& v) { v.method("Clicky", *this, &Playsound::Clicky); }

}  // namespace ah
