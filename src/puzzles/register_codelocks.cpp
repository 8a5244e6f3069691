/*
 * Registers the door keypad, the safe's keypad and the safe itself, each under a string equal to
 * its class name.
 */
#include "platform/core/component_registry.h"
#include "puzzles/opening_safe.h"
#include "puzzles/passcode_controller.h"
#include "puzzles/passcode_seif_controller.h"
#include "puzzles/register_puzzles.h"

namespace ah {

void registerCodeLockComponents(ComponentRegistry& r) {
    r.add<PasscodeController>("PasscodeController");
    r.add<PasscodeSeifController>("PasscodeSeifController");
    r.add<OpeningSafe>("OpeningSafe");
}

}  // namespace ah
