/*
 * OpenCage holds the opening order shared by the cages and calls the hooks a cage overrides; the
 * hint comes from the common proximity routine.
 */
#include "puzzles/item_cage.h"

#include "interfaces/proximity_hint.h"

namespace ah {

void ItemCage::describe(FieldVisitor& v) {
    describeVolume(v);
    v.method("OpenCage", *this, &ItemCage::OpenCage);
}

void ItemCage::OpenCage() {
    // Returning here leaves the press set, so ItemVolume::update can still start the hint in the
    // same frame.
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
