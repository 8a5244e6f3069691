/*
 * Publishes the live helper and filters touches for the look.
 */
#include "player/input_manager.h"

#include "platform/ui/ui_system.h"

namespace ah {

void InputManager::describe(FieldVisitor& v) {
    // Read-only: set by Awake, never authored.
    v.getter("instance", [] { return fields::toJsonR(instance); });
    v.field("joystickMobile", joystickMobile);
}

void InputManager::awake() { instance = Handle<InputManager>(this); }

bool InputManager::verifiedTouch(const Touch& t, float whereScreen) {
    // The limit itself is refused: with whereScreen at 960, a touch at 960 fails and one at 961
    // goes on to the interface test.
    if (!(t.position.x > whereScreen)) return false;
    return !uiSystem(world()).isPointerOverUi(t.fingerId);
}

}  // namespace ah
