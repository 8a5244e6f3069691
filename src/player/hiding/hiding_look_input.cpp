/*
 * Each physics step clamps the yaw first and adds the stick's turn second; with no camera nothing
 * is written.
 */
#include "player/hiding/hiding_look_input.h"

#include "platform/core/world.h"

namespace ah {

void HidingLookInput::describe(FieldVisitor& v) {
    v.field("look", look);
    v.field("maxYRot", maxYRot);
    v.field("minYRot", minYRot);
    v.field("cameras", cameras);
}

void HidingLookInput::fixedUpdate() {
    Entity* cam = cameras.get();
    if (!cam) return;
    Vec3 e = cam->transform().eulerAngles();
    float yaw = e.y > 180.0f ? e.y - 360.0f : e.y;
    yaw = clampf(yaw, minYRot, maxYRot);
    transform().setEulerAngles({e.x, yaw, e.z});
    // About the camera's own vertical axis.
    Transform& t = cam->transform();
    // The turn itself is not clamped. A look.y of 60 over a 0.02 s step adds 1.2 degrees.
    t.setRotation(t.rotation() * Quat::angleAxis(look.y * deltaTime(), Vec3::up()));
}

}  // namespace ah
