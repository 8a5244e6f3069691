/*
 * Adds the three model components to a registry, each under its own class name.
 */
#include "platform/model/register.h"

#include "platform/model/model_renderer.h"

namespace ah {

void registerModelComponents(ComponentRegistry& registry) {
    registry.add<ModelRenderer>("ModelRenderer");
    registry.add<ModelSocket>("ModelSocket");
    registry.add<ModelBone>("ModelBone");
}

}  // namespace ah
