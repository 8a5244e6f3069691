// Keys and gamepad buttons for the HUD's action buttons on a desktop, where
// the cursor is locked to the look: a press clicks its on-screen button,
// exactly as a finger would, and only while that button is showing (a hidden
// button means the action is not on offer). The keys are the player's
// bindings (interfaces/action_bindings.h); by default, with the pad's button:
//   E / A use, F / X pick up, G / LB drop, Q / Y interact (or a grate's or a
//   keypad's button), H / RB hide, Space / R3 climb (the ladder's up or down
//   button, whichever shows), X / RT the spray (or its refill)
//   Tab / Back   the hint: closes the hint panel while its close button
//                shows, opens it otherwise
//   Enter / L3   closes the top-most dialogue bubble that is on screen (a
//                bubble waiting at scale 0 is not)
// Nothing is pressed while a menu reads the keys (InputSystem::keyCapture).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class ActionKeys : public Component {
public:
    Handle<UiButton> use;
    Handle<UiButton> pickUp;
    Handle<UiButton> drop;
    Handle<UiButton> interact;
    Handle<UiButton> hide;
    Handle<UiButton> climbUp;
    Handle<UiButton> climbDown;
    Handle<UiButton> spray;   // one key for both: only one of them shows at a time
    Handle<UiButton> refill;
    Handle<UiButton> grate;  // a grate's open button: Q as well (no door is in sight in the duct)
    Handle<UiButton> keypad; // a keypad's button, shown at a keypad: Q as well
    Handle<UiButton> hint;       // opens the hint panel
    Handle<UiButton> closeHint;  // the panel's close button; wins over `hint`
    std::vector<Handle<UiButton>> closeBubbles;  // in drawing order: the last one shown is on top

    void update() override;
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
