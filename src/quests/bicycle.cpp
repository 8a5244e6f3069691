/*
 * Takes the item whose `Notepad` flag is set when use is pressed with the last look ray on the
 * target, then disables itself and activates `bycikle`.
 */
#include "quests/bicycle.h"

namespace ah {

void Bicycle::describe(FieldVisitor& v) {
    describeLookAt(v, /*voiced=*/false);
    v.field("_questItem", _questItem);
    v.field("_keyObject", _keyObject);
    v.field("bycikle", bycikle);
}

void Bicycle::placingCheck() {
    QuestItem* q = _questItem.get();
    if (q && q->Notepad && pressed() && !chek1) Pressed();
}

void Bicycle::Pressed() {
    // A miss leaves the press and the held item untouched.
    if (!lookingAtTarget()) return;
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    dropHeld();
    _keyObject.with([](Entity& e) { e.setActive(false); });
    ButtonStatus::buttonStatus = false;
    _buttonEnter.with([](Entity& e) { e.setActive(false); });
    chek1 = false;
    setEnabled(false);
    bycikle.with([](Entity& e) { e.setActive(true); });
}

}  // namespace ah
