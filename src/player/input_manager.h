// The touch-mode helper of the player's locomotion: the on-screen joystick,
// and which touches may turn the view.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class InputManager : public Component {
public:
    // The live InputManager: set when one awakens, the last one wins. It does
    // not survive scene loads (the handle reads empty once it is destroyed).
    static inline Handle<InputManager> instance;

    Handle<UiJoystick> joystickMobile;  // each axis in [-1, 1]

    void describe(FieldVisitor& v) override;
    void awake() override;

    // True when the touch's screen x is greater than `whereScreen` (pixels)
    // and its finger is not over a user-interface element this frame.
    bool verifiedTouch(const Touch& t, float whereScreen);
};

}  // namespace ah
