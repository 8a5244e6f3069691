// The audio component types, under the names level files use.
#pragma once

#include "platform/core/component_registry.h"

namespace ah {

// "AudioSource", "AudioListener".
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace ah
