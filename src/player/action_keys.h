// Keys and gamepad buttons for the HUD's action buttons on a desktop, where
// the cursor is locked to the look: a key press clicks its on-screen button,
// exactly as a finger would, and only while that button is showing (a hidden
// button means the action is not on offer).
//   E use, F pick up, G drop, Q interact (or a grate's or a keypad's button),
//   H hide, Space climb (the ladder's
//   up or down button, whichever shows)
//   X the spray (or its refill)
//   Tab   the hint: closes the hint panel while its close button shows,
//         opens it otherwise
//   Enter closes the top-most dialogue bubble that is on screen (a bubble
//         waiting at scale 0 is not)
// (the gamepad's A, X, left shoulder, Y and right shoulder arrive as these keys).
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
