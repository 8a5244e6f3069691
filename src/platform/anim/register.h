#pragma once

namespace ah {

class ComponentRegistry;

// Registers the animation module's component types ("Animator").
void registerAnimComponents(ComponentRegistry& registry);

}  // namespace ah
