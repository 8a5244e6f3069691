/*
 * Counts each press and passes it to the world, which handles the pause screen itself.
 */
#include "menus/pause_button.h"

#include "platform/core/world.h"

namespace ah {

void PauseButton::RequestPause() {
    ++presses;
    world().requestPauseScreen();
}

void PauseButton::describe(FieldVisitor& v) {
    v.field("presses", presses);
    v.method("RequestPause", *this, &PauseButton::RequestPause);
}

}  // namespace ah
