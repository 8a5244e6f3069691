// The touch mode's pause button on the HUD: asks the program for its pause
// screen, as Escape or a pad's Start does on a desktop.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class PauseButton : public Component {
public:
    int presses = 0;  // requests made by this button (read-only)

    void RequestPause();
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
