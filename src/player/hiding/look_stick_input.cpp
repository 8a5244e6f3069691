/*
 * Finds the HidingLookInput anew each frame and replaces its look, so a released stick writes zero
 * and stops the turn.
 */
#include "player/hiding/look_stick_input.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "player/hiding/hiding_look_input.h"

namespace ah {

void LookStickInput::describe(FieldVisitor& v) {
    v.field("stick", stick);
    v.field("movement", movement);
    v.field("speed", speed);
}

void LookStickInput::update() {
    HidingLookInput* target = world().findComponent<HidingLookInput>();
    if (!target) return;
    Vec2 pull;
    if (UiJoystick* j = stick.get()) pull = j->value();
    Vec3 look{pull.x * speed, pull.y * speed, 0};
    const Movement* m = movement.get();
    float dt = deltaTime();
    // Mouse motion is per frame, so dividing by dt makes it a rate: 6 degrees in 0.02 s becomes
    // 300 per second. A dt of zero is kept out.
    if (m && m->controllerMode == ControllerMode::PC && dt > 0)
        look.y += input(world()).getAxis("Mouse X") * m->sensitivty / dt;
    target->look = look;
}

}  // namespace ah
