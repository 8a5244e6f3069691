#include "puzzles/cages.h"

namespace ah {

void CatBowl::describe(FieldVisitor& v) {
    ItemCage::describe(v);
    v.field("_fish", _fish);
}

void CatBowl::openSteps() {
    Transform& t = _fish->transform();
    t.setLocalPosition({75.749f, 39.078f, -60.975f});
    // Raw quaternion components as the bowl has always had them (not angles);
    // the transform normalises them on use.
    t.setLocalRotation(Quat{0, -190, -77.318f, 1});
}

void Fishing::describe(FieldVisitor& v) {
    ItemCage::describe(v);
    v.field("fishingRod", fishingRod);
    v.field("_boxFish", _boxFish);
}

void Fishing::openSteps() { fishingRod->setActive(false); }

void Fishing::afterCloseSteps() {
    // The fish goes to the hand anchor of the player's current hand slot; its
    // own use event sets its flag.
    _player->Stay(*_boxFish);
    _player->PickUp();
    _player->Use();
    _player->pickUp = true;
}

void KeyCage::describeKeyFields(FieldVisitor& v) {
    v.field("_audioSource", _audioSource);
    v.field("_masterKey", _masterKey);
    v.field("_door", _door);
}

void KeyCage::playOpeningSound() { _audioSource->Play(); }

void KeyCage::openSteps() {
    _masterKey->setActive(false);
    _door->setEnabled(true);
}

void SixKey::describe(FieldVisitor& v) {
    ItemCage::describe(v);
    describeKeyFields(v);
}

void BigKey::describe(FieldVisitor& v) {
    ItemCage::describe(v);
    describeKeyFields(v);
    v.field("_cep", _cep);
}

void BigKey::openSteps() {
    _masterKey->setActive(false);
    _cep->setActive(false);
    _door->setEnabled(true);
}

void Seif::describe(FieldVisitor& v) {
    ItemCage::describe(v);
    describeKeyFields(v);
}

void Aluminum::describe(FieldVisitor& v) {
    ItemCage::describe(v);
    v.field("fishingRod", fishingRod);
    v.field("aluminium", aluminium);
}

void Aluminum::openSteps() { fishingRod->setActive(false); }

void Aluminum::betweenCloseSteps() { aluminium->setActive(true); }

}  // namespace ah
