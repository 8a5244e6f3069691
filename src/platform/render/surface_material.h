// A material as content: a named set of surface values a renderer can take
// on at run time (a character's look, a lit or unlit sign). It draws nothing
// itself; `applyTo` copies its values onto a MeshRenderer. Level files add it
// as "Material" on an object of its own and reference it by path.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fields/field.h"

namespace ah {

class MeshRenderer;

class SurfaceMaterial : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string texture;          // as MeshRenderer.texture; empty = plain
    Vec2 tiling{1, 1};
    Color emissionColor{0, 0, 0, 1};
    bool emission = false;
    float shininess = 24.0f;      // [1, 256]
    float specular = 0.15f;       // [0, 1]

    void applyTo(MeshRenderer& r) const;
    // Whether `r` shows this material's values now.
    bool appliedTo(const MeshRenderer& r) const;

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
