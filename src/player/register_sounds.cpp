/*
 * Registers the step and random sound components, together with Rotator, which plays nothing and
 * only turns its object.
 */
#include "platform/core/component_registry.h"
#include "player/foot_step.h"
#include "player/random_sounds.h"
#include "player/register_player.h"
#include "player/rotator.h"
#include "player/step.h"

namespace ah {

void registerSoundComponents(ComponentRegistry& r) {
    r.add<FootStep>("FootStep");
    r.add<Step>("Step");
    r.add<RandomSounds>("RandomSounds");
    r.add<Rotator>("Rotator");
}

}  // namespace ah
