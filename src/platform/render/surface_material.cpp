/*
 * Passes a surface look from a material's fields to a MeshRenderer, with describe listing those
 * fields for the field system.
 */
#include "platform/render/surface_material.h"

#include <algorithm>

#include "platform/render/render_components.h"

namespace ah {

void SurfaceMaterial::describe(FieldVisitor& v) {
    v.field("color", color);
    v.field("texture", texture);
    v.field("tiling", tiling);
    v.field("emissionColor", emissionColor);
    v.field("emission", emission);
    v.field("shininess", shininess);
    v.field("specular", specular);
}

void SurfaceMaterial::applyTo(MeshRenderer& r) const {
    r.color = color;
    r.texture = texture;
    r.tiling = tiling;
    r.emissionColor = emissionColor;
    r.emission = emission;
    // The limits act on the copy, not on this component's fields: a shininess of 500 stays 500
    // here and reaches the renderer as 256.
    r.shininess = std::clamp(shininess, 1.0f, 256.0f);
    r.specular = std::clamp(specular, 0.0f, 1.0f);
}

bool SurfaceMaterial::appliedTo(const MeshRenderer& r) const {
    return r.color == color && r.texture == texture && r.emissionColor == emissionColor && r.emission == emission;
}

}  // namespace ah
