/*
 * Turns a camera by input values that come either from named axes or from a finger dragging on a
 * panel. The panel writes each touch's delta into the aim, and the aim scales and adds it up in
 * its own update. Axis names decide the source: while a name is set, the aim overwrites that value
 * itself.
 */
#include "player/camera_controller_panel.h"

#include "platform/input/input.h"

namespace ah {

void CameraAim::describe(FieldVisitor& v) {
    v.field("yaw", yaw);
    v.field("pitch", pitch);
    v.field("minPitch", minPitch);
    v.field("maxPitch", maxPitch);
    v.field("horizontalMaxSpeed", horizontalMaxSpeed);
    v.field("horizontalInputName", horizontalInputName);
    v.field("horizontalInputValue", horizontalInputValue);
    v.field("verticalMaxSpeed", verticalMaxSpeed);
    v.field("verticalInputName", verticalInputName);
    v.field("verticalInputValue", verticalInputValue);
}

void CameraAim::update() {
    InputSystem& in = input(world());
    if (!horizontalInputName.empty()) horizontalInputValue = in.getAxis(horizontalInputName);
    if (!verticalInputName.empty()) verticalInputValue = in.getAxis(verticalInputName);
    float dt = deltaTime();
    // With a maximum speed of 10, an input of 20 and a dt of 0.02, yaw grows by 4 degrees.
    yaw = wrapAngle(yaw + horizontalInputValue * horizontalMaxSpeed * dt);
    pitch = clampf(pitch - verticalInputValue * verticalMaxSpeed * dt, minPitch, maxPitch);
    transform().setLocalEulerAngles({pitch, yaw, 0});
}

void CameraControllerPanel::describe(FieldVisitor& v) {
    v.field("pressed", pressed);
    v.field("isMobile", isMobile);
    v.field("sensitivity", sensitivity);
    v.field("CVC", CVC);
    v.field("fingerId", fingerId);
    v.field("cam", cam);
}

void CameraControllerPanel::start() {
    CVC.with([&](CameraAim& aim) {
        if (isMobile) {
            aim.horizontalMaxSpeed = sensitivity;
            aim.verticalMaxSpeed = sensitivity;
            aim.horizontalInputName.clear();
            aim.verticalInputName.clear();
        } else {
            aim.horizontalInputName = "Mouse X";
            aim.verticalInputName = "Mouse Y";
        }
    });
}

void CameraControllerPanel::onPointerDown(const PointerEvent& e) {
    // A press on a child can reach this handler through the parent search; only a direct hit on
    // the panel starts a look.
    if (e.hit.get() != &entity()) return;
    pressed = true;
    fingerId = e.pointerId;
}

void CameraControllerPanel::onPointerUp(const PointerEvent&) {
    pressed = false;
    if (CameraAim* aim = CVC.get()) {
        // The aim keeps applying its last input, so without this reset the camera would go on
        // turning after release.
        aim->horizontalInputValue = 0;
        aim->verticalInputValue = 0;
    }
}

void CameraControllerPanel::update() {
    // Runs whether or not the panel is pressed, and takes yaw only, so the panel's entity stays
    // level.
    if (Entity* c = cam.get()) transform().setRotation(Quat::euler(0, c->transform().eulerAngles().y, 0));
    if (!pressed) return;
    CameraAim* aim = CVC.get();
    if (!aim) return;
    for (const Touch& t : input(world()).touches()) {
        if (t.fingerId != fingerId) continue;
        if (t.phase == TouchPhase::Moved) {
            aim->verticalInputValue = t.deltaPosition.y;
            aim->horizontalInputValue = t.deltaPosition.x;
        } else if (t.phase == TouchPhase::Stationary) {
            // A resting finger must zero the values for the same reason as a release.
            aim->verticalInputValue = 0;
            aim->horizontalInputValue = 0;
        }
    }
}

}  // namespace ah
