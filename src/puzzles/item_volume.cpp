/*
 * Trigger events record whether the item and the player are in the volume, and update() combines
 * those flags with the use press to open the puzzle or start its hint. The derived class supplies
 * the item's tag, its use flag and both actions.
 */
#include "puzzles/item_volume.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    if (Entity* e = h.get()) e->setActive(on);
}
}  // namespace

void ItemVolume::describeVolume(FieldVisitor& v) {
    v.field("_player", _player);
    v.field("_questItem", _questItem);
    v.field("_buttonStatus", _buttonStatus);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_textHint", _textHint);
    v.field("_questBox", _questBox);
    v.field("chek", chek);
    v.field("ChekHint", ChekHint);
    v.field("ChekQuest", ChekQuest);
    v.field("ChekOpen", ChekOpen);
}

void ItemVolume::onTriggerStay(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == itemTag()) {
        show(_buttonEnter, true);
        chek = true;
    } else if (tag == "Player") {
        ChekHint = true;
        show(_buttonEnter, true);
    }
}

void ItemVolume::onTriggerExit(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == itemTag()) {
        chek = false;
    } else if (tag == "Player") {
        // The player's exit clears chek even if the item stays behind; the item's next stay event
        // sets it again.
        chek = false;
        ChekHint = false;
    } else {
        // An unrelated object's exit must not hide the prompt or clear the shared flag.
        return;
    }
    show(_buttonEnter, false);
    ButtonStatus::buttonStatus = false;
}

void ItemVolume::update() {
    // Opening is tried first: if it clears the press, the hint test below fails.
    if (itemFlag(*_questItem) && _buttonStatus->chekQuest) OpenCage();
    if (_buttonStatus->chekQuest && ChekHint) startRoutine(*this, OpenHint());
}

}  // namespace ah
