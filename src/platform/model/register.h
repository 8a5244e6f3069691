/*
 * Declares the call that adds the model components to a registry.
 */
#pragma once

#include "platform/core/component_registry.h"

namespace ah {

void registerModelComponents(ComponentRegistry& registry);

}  // namespace ah
