/*
 * Ties the Animator type to its string name in the given registry.
 */
#include "platform/anim/register.h"

#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerAnimComponents(ComponentRegistry& registry) { registry.add<Animator>("Animator"); }

}  // namespace ah
