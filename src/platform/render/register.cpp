/*
 * Ties the render component classes to registry keys, which equal the class names except for
 * SurfaceMaterial, keyed as "Material".
 */
#include "platform/render/register.h"

#include "platform/render/render_components.h"
#include "platform/render/surface_material.h"

namespace ah {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Camera>("Camera");
    registry.add<Light>("Light");
    registry.add<RenderSettings>("RenderSettings");
    registry.add<SurfaceMaterial>("Material");
}

}  // namespace ah
