/*
 * The trigger handlers keep m_card up to date, and update() spends it when a use press arrives. A
 * usable card opens its lock; otherwise the lock's hint may start.
 */
#include "puzzles/card_lock_reader.h"

namespace ah {

void CardLockReader::describe(FieldVisitor& v) {
    v.field("_safeLocks", _safeLocks);
    v.field("_buttonStatus", _buttonStatus);
}

void CardLockReader::onTriggerStay(Collider& other) {
    if (SafeLocks::realCard(other.entity().tag())) m_card = &other.entity();
}

void CardLockReader::onTriggerExit(Collider& other) {
    // Another object leaving must not forget the card that still lies there.
    if (m_card == &other.entity()) m_card.reset();
}

void CardLockReader::update() {
    if (!_buttonStatus->chekQuest) return;
    SafeLocks& locks = *_safeLocks;
    // A consumed card is switched off, which ends its overlap without an exit.
    Entity* card = m_card.get();
    if (card && !card->activeInHierarchy()) card = nullptr, m_card.reset();
    if (card && locks.chek) {
        const std::string& tag = card->tag();
        m_card.reset();
        // The last branch takes any other tag that realCard accepts.
        if (tag == "Card1") locks.OpenCart1();
        else if (tag == "Card4") locks.OpenCart4();
        else if (tag == "Card5") locks.OpenCart5();
        else locks.OpenCart9();
        // Keeps the hint from starting in the frame a card was used.
        return;
    }
    // The routine is started on the lock, not on this reader.
    if (locks.ChekHint) startRoutine(locks, locks.OpenHint());
}

}  // namespace ah
