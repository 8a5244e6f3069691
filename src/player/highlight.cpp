#include "player/highlight.h"

namespace ah {

void Highlight::describe(FieldVisitor& v) {
    v.field("renderers", renderers);
    v.field("models", models);
    v.field("color", color);
    v.getter("materials", [this] { return static_cast<int>(materials.size()); });
    v.method("ToggleHighlight", *this, &Highlight::ToggleHighlight);
}

// The list is built once, when the component comes to life, as the renderers
// are known then; renderers added to `renderers` later do not glow.
void Highlight::awake() {
    materials.clear();
    for (const auto& r : renderers)
        if (r) materials.push_back(r);
}

void Highlight::ToggleHighlight(bool val) {
    for (const auto& h : materials) {
        MeshRenderer* r = h.get();
        if (!r) continue;
        if (val) {
            r->material().setKeyword("_EMISSION", true);
            r->material().setColor("_EmissionColor", color);
        } else {
            r->material().setKeyword("_EMISSION", false);
        }
    }
    for (const auto& h : models)
        if (ModelRenderer* m = h.get()) m->setGlow(val, color);
}

}  // namespace ah
