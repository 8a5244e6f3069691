// Makes an item glow while the player looks at it, through the emission of
// its renderers' materials.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/model/model_renderer.h"
#include "platform/render/render_components.h"

namespace ah {

class Highlight : public Component {
public:
    std::vector<Handle<MeshRenderer>> renderers;  // the item's renderers, authored
    std::vector<Handle<ModelRenderer>> models;    // ... and its models, which glow as a whole
    Color color{1, 1, 1, 1};                      // emission colour while glowing

    // Glow on: "_EMISSION" enabled and "_EmissionColor" = color on every
    // material; off: the keyword disabled (the colour is left as it is). A
    // model's materials get their own emission back when it goes off.
    void ToggleHighlight(bool val);

    // The materials collected at Awake: every material of every renderer in
    // `renderers` (one per renderer here), in that order. Renderers destroyed
    // later are skipped.
    size_t materialCount() const { return materials.size(); }

    void describe(FieldVisitor& v) override;
    void awake() override;

private:
    std::vector<Handle<MeshRenderer>> materials;
};

}  // namespace ah
