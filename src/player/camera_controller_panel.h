// Touch-look through a screen panel: a finger that goes down on the panel
// drives the two axes of a camera aim by its drag.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/ui/ui_elements.h"

namespace ah {

// A point-of-view aim: turns its entity by yaw and pitch, each axis taking an
// input value (from a named input axis when the name is set, otherwise as
// written by its driver) scaled by its maximum speed.
//   yaw   += horizontal input * horizontalMaxSpeed * dt
//   pitch -= vertical input * verticalMaxSpeed * dt   (an upward drag looks up)
// The pitch stays in [minPitch, maxPitch]. The entity's local rotation is
// (pitch, yaw, 0) after every Update.
class CameraAim : public Component {
public:
    float yaw = 0;                        // degrees
    float pitch = 0;                      // degrees
    float minPitch = -70;                 // degrees
    float maxPitch = 70;                  // degrees
    float horizontalMaxSpeed = 300;       // degrees per second at input 1
    std::string horizontalInputName = "Mouse X";
    float horizontalInputValue = 0;
    float verticalMaxSpeed = 300;         // degrees per second at input 1
    std::string verticalInputName = "Mouse Y";
    float verticalInputValue = 0;

    void describe(FieldVisitor& v) override;
    void update() override;
};

class CameraControllerPanel : public Component, public UiPointerDownHandler, public UiPointerUpHandler {
public:
    bool pressed = false;      // a finger is down on the panel
    bool isMobile = true;      // the aim takes input from this panel only
    float sensitivity = 10;    // the aim's maximum speed per axis, degrees per second per input
    Handle<CameraAim> CVC;     // the aim this panel drives
    int fingerId = 0;          // the finger that pressed the panel
    Handle<Entity> cam;        // the camera whose yaw the panel takes

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
};

}  // namespace ah
