// The on-screen joystick and the run and crouch buttons belong to the touch
// controller mode: shown while the player's Movement is in it, hidden on a
// desktop (where keys and the mouse do their work). Sits on the HUD, which
// stays active, so it can show them again when the mode changes.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "player/movement.h"

namespace ah {

class TouchControls : public Component {
public:
    Handle<Movement> movement;
    std::vector<Handle<Entity>> controls;

    void start() override { apply(); }
    void update() override { apply(); }
    void describe(FieldVisitor& v) override;

private:
    void apply();
};

}  // namespace ah
