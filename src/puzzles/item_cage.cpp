#include "puzzles/item_cage.h"

#include "interfaces/proximity_hint.h"

namespace ah {

void ItemCage::describe(FieldVisitor& v) {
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
    v.method("OpenCage", *this, &ItemCage::OpenCage);
}

void ItemCage::onTriggerStay(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == itemTag()) {
        _buttonEnter->setActive(true);
        chek = true;
    } else if (tag == "Player") {
        ChekHint = true;
        _buttonEnter->setActive(true);
    }
}

void ItemCage::onTriggerExit(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == itemTag()) {
        chek = false;
    } else if (tag == "Player") {
        chek = false;
        ChekHint = false;
    } else {
        return;
    }
    _buttonEnter->setActive(false);
    ButtonStatus::buttonStatus = false;
}

void ItemCage::update() {
    if (itemFlag(*_questItem) && _buttonStatus->chekQuest) OpenCage();
    if (_buttonStatus->chekQuest && ChekHint) startRoutine(*this, OpenHint());
}

void ItemCage::OpenCage() {
    if (ChekOpen || !chek) return;
    playOpeningSound();
    _player->pickUp = false;
    _player->Drop();
    openSteps();
    _questBox->setEnabled(false);
    betweenCloseSteps();
    _buttonEnter->setActive(false);
    afterCloseSteps();
    ChekOpen = true;
    _buttonStatus->chekQuest = false;
    ChekHint = false;
    ChekQuest = false;
}

Routine ItemCage::OpenHint() {
    return proximityHint({ChekHint, ChekQuest, _textHint, _buttonStatus});
}

}  // namespace ah
