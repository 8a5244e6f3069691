// The look stick of the hidden view: every frame it writes the stick's pull,
// scaled to degrees per second, into the active hiding camera's
// HidingLookInput (x the horizontal pull, y the vertical). On a desktop the
// mouse's sideways motion adds to y, as fast as it turns the player's own
// look, so the view answers the mouse the same way.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/ui/ui_elements.h"
#include "player/movement.h"

namespace ah {

class LookStickInput : public Component {
public:
    Handle<UiJoystick> stick;
    Handle<Movement> movement;  // its controller mode and look sensitivity
    float speed = 60.0f;        // degrees per second at full pull

    void describe(FieldVisitor& v) override;
    void update() override;
};

}  // namespace ah
