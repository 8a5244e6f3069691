/*
 * Compares the entered Nr with Code: a mismatch only starts Pimp, while a match opens the linked
 * safe, closes the panel and hides _lockUi.
 */
#include "puzzles/passcode_seif_controller.h"

#include "puzzles/opening_safe.h"

namespace ah {

void PasscodeSeifController::describe(FieldVisitor& v) {
    v.field("_openingSafe", _openingSafe);
    describePanel(v);
    v.method("SetChek", *this, &PasscodeSeifController::SetChek);
}

void PasscodeSeifController::Enter() {
    if (Nr != Code) {
        startRoutine(*this, Pimp());
        return;
    }
    _openingSafe.with([](OpeningSafe& s) { s.OpenSafe(); });
    Close();
    _lockUi.with([](Entity& e) { e.setActive(false); });
}

}  // namespace ah
