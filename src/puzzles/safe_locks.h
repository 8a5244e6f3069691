// The card lock: four key cards open four locks; a fifth, fake card is
// recognised (it shows the use button) but opens nothing. Its trigger
// handling is the cages' (item_cage.h) with five card tags; its four open
// operations share the cages' open steps but never set ChekOpen, so the
// locks open independently, and each opens its own lock whichever real card
// lies in the volume.
//
// It has no per-frame check of its own: CardLockReader, on the same object,
// is how the school presses it.
#pragma once

#include "interfaces/button_status.h"
#include "interfaces/player_hand.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "platform/routines/routine.h"

namespace ah {

class SafeLocks : public Component {
public:
    Handle<IPlayerHand> _player;
    Handle<ButtonStatus> _buttonStatus;
    Handle<Entity> _buttonEnter;
    Handle<Entity> _textHint;
    Handle<Entity> _card1, _card4, _card5, _card9;
    Handle<Entity> _lock1, _lock4, _lock5, _lock9;
    bool ChekOpen = false;  // never set: the locks open one by one
    bool chek = false;      // a real card is in the volume
    bool ChekHint = false;
    bool ChekQuest = false;

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void OpenCart1() { openLock(_card1, _lock1); }
    void OpenCart4() { openLock(_card4, _lock4); }
    void OpenCart5() { openLock(_card5, _lock5); }
    void OpenCart9() { openLock(_card9, _lock9); }
    // The plain hint routine.
    Routine OpenHint();

    // The tag of a real card ("Card1" ...), or of the fake one.
    static bool realCard(const std::string& tag);
    static bool anyCard(const std::string& tag) { return tag == "CardFake" || realCard(tag); }

private:
    void openLock(const Handle<Entity>& card, const Handle<Entity>& lock);
};

}  // namespace ah
