#include "player/touch_controls.h"

namespace ah {

void TouchControls::apply() {
    const Movement* m = movement.get();
    if (!m) return;
    bool touch = m->controllerMode == ControllerMode::Android && m->entity().activeInHierarchy();
    for (auto& c : controls)
        if (Entity* e = c.get(); e && e->activeSelf() != touch) e->setActive(touch);
}

void TouchControls::describe(FieldVisitor& v) {
    v.field("movement", movement);
    v.field("controls", controls);
}

}  // namespace ah
