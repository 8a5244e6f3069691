/*
 * Registers the death system and the ambient zone's component, each under its class name as a
 * string.
 */
#include "enemies/character_death_system.h"
#include "enemies/register_enemies.h"
#include "enemies/switch_main_audio.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerDeathComponents(ComponentRegistry& r) {
    r.add<CharacterDeathSystem>("CharacterDeathSystem");
    r.add<SwitchMaInAudio>("SwitchMaInAudio");
}

}  // namespace ah
