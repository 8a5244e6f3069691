/*
 * Both start and lateUpdate call apply(), which works out visibility afresh from the Movement's
 * mode and active state, so no earlier result has to be remembered.
 */
#include "player/touch_controls.h"

namespace ah {

void TouchControls::apply() {
    const Movement* m = movement.get();
    if (!m) return;
    bool touchMode = m->controllerMode == ControllerMode::Android;
    bool touch = touchMode && m->entity().activeInHierarchy();
    // Only entities whose own active flag differs are switched, so an unchanged frame makes no
    // setActive calls.
    for (auto& c : controls)
        if (Entity* e = c.get(); e && e->activeSelf() != touch) e->setActive(touch);
    if (!touchMode)
        for (auto& c : touchOnly)
            if (Entity* e = c.get(); e && e->activeSelf()) e->setActive(false);
}

void TouchControls::describe(FieldVisitor& v) {
    v.field("movement", movement);
    v.field("controls", controls);
    v.field("touchOnly", touchOnly);
}

}  // namespace ah
