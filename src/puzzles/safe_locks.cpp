/*
 * Tracks what is in the card lock's volume and opens single locks on request. Stay callbacks raise
 * chek for a real card and ChekHint for the player, exit callbacks lower them, and the OpenCart
 * methods all go through openLock, which acts only while chek is set.
 */
#include "puzzles/safe_locks.h"

#include "interfaces/proximity_hint.h"

namespace ah {

void SafeLocks::describe(FieldVisitor& v) {
    v.field("_player", _player);
    v.field("_buttonStatus", _buttonStatus);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_textHint", _textHint);
    v.field("_card1", _card1);
    v.field("_card4", _card4);
    v.field("_card5", _card5);
    v.field("_card9", _card9);
    v.field("_lock1", _lock1);
    v.field("_lock4", _lock4);
    v.field("_lock5", _lock5);
    v.field("_lock9", _lock9);
    v.field("ChekOpen", ChekOpen);
    v.field("chek", chek);
    v.field("ChekHint", ChekHint);
    v.field("ChekQuest", ChekQuest);
    v.method("OpenCart1", *this, &SafeLocks::OpenCart1);
    v.method("OpenCart4", *this, &SafeLocks::OpenCart4);
    v.method("OpenCart5", *this, &SafeLocks::OpenCart5);
    v.method("OpenCart9", *this, &SafeLocks::OpenCart9);
}

bool SafeLocks::realCard(const std::string& tag) {
    return tag == "Card1" || tag == "Card4" || tag == "Card5" || tag == "Card9";
}

void SafeLocks::onTriggerStay(Collider& other) {
    const std::string& tag = other.entity().tag();
    // The fake card shows the button but leaves chek alone, so by itself it cannot get past
    // openLock's test.
    if (tag == "CardFake") {
        _buttonEnter->setActive(true);
    } else if (realCard(tag)) {
        _buttonEnter->setActive(true);
        chek = true;
    } else if (tag == "Player") {
        ChekHint = true;
        _buttonEnter->setActive(true);
    }
}

void SafeLocks::onTriggerExit(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (anyCard(tag)) {
        chek = false;
    } else if (tag == "Player") {
        // The player leaving clears chek too; a real card still inside sets it again at its next
        // stay callback.
        chek = false;
        ChekHint = false;
    } else {
        return;
    }
    _buttonEnter->setActive(false);
    ButtonStatus::buttonStatus = false;
}

void SafeLocks::openLock(const Handle<Entity>& card, const Handle<Entity>& lock) {
    // ChekOpen stays false after an opening, so the remaining locks can still be opened by later
    // calls.
    if (ChekOpen || !chek) return;
    _player->pickUp = false;
    _player->Drop();
    card->setActive(false);
    lock->setActive(false);
    _buttonEnter->setActive(false);
    // Uses up the press, so that the same one is not taken again for another lock.
    _buttonStatus->chekQuest = false;
    ChekHint = false;
    ChekQuest = false;
}

Routine SafeLocks::OpenHint() {
    return proximityHint({ChekHint, ChekQuest, _textHint, _buttonStatus});
}

}  // namespace ah
