// The render component types, under the names level files use.
#pragma once

#include "platform/core/component_registry.h"

namespace ah {

// "MeshRenderer", "Camera", "Light", "RenderSettings".
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace ah
