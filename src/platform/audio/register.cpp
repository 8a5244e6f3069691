/*
 * Ties the audio component classes to their string names in the given registry.
 */
#include "platform/audio/register.h"

#include "platform/audio/audio_components.h"

namespace ah {

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

}  // namespace ah
