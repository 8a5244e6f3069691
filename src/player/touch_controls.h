// The on-screen joystick and the run and crouch buttons belong to the touch
// controller mode: shown while the player's Movement is in it, hidden on a
// desktop (where keys and the mouse do their work). Sits on the HUD, which
// stays active, so it can show them again when the mode changes. While the
// player is out of the world (hidden in a hiding spot) they stay hidden, and
// the check runs after every Update so that a hiding spot giving the controls
// back on a desktop never shows them for a frame.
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
    // Shown by others when needed (the hidden view's look stick), but never on
    // a desktop, where the mouse does their work.
    std::vector<Handle<Entity>> touchOnly;

    void start() override { apply(); }
    void lateUpdate() override { apply(); }
    void describe(FieldVisitor& v) override;

private:
    void apply();
};

}  // namespace ah
