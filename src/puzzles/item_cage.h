// A cage: a puzzle on an object with a trigger volume that opens when the
// player brings one quest item into the volume and presses use. The six cages
// (cages.h) share all of it and differ only in their item and open steps.
//
// Stay handler, per collider in the volume: the item's tag shows _buttonEnter
//   and sets chek; otherwise the "Player" tag sets ChekHint and shows it.
// Exit handler: the item's tag clears chek; "Player" clears chek and
//   ChekHint; either hides _buttonEnter and clears the shared interaction
//   flag. Other tags do nothing.
// Update: (1) the item's use flag and the use press set: OpenCage();
//   (2) then the use press and ChekHint set: a new proximity hint routine.
// OpenCage: nothing once open or while the item is not in the volume (chek);
//   else the opening sound, the hand emptied (pickUp cleared, Drop), the
//   member's steps, the volume disabled and the button hidden, then ChekOpen
//   set and the press, ChekHint and ChekQuest cleared, so no hint starts in
//   the frame a cage opens.
//
// The use flags these cages read are never cleared by a drop, so an item
// held once and then dropped into the volume still opens the cage; and a
// press made with the item outside stays armed while its hint shows: the
// item entering within those 2 s opens the cage without a second press.
#pragma once

#include "interfaces/button_status.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "interfaces/solved_puzzle.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "platform/routines/routine.h"

namespace ah {

class ItemCage : public Component, public ISolvedPuzzle {
public:
    Handle<IPlayerHand> _player;
    Handle<QuestItem> _questItem;  // whose use flag opens this cage
    Handle<ButtonStatus> _buttonStatus;
    Handle<Entity> _buttonEnter;  // the on-screen use button
    Handle<Entity> _textHint;     // shown by the hint routine; the cage never writes its text
    Handle<BoxCollider> _questBox;  // the trigger volume; disabled when the cage opens
    bool chek = false;       // the item is inside the volume
    bool ChekHint = false;   // the player is inside the volume
    bool ChekQuest = false;  // the hint is showing
    // ChekOpen (ISolvedPuzzle): opened for good; the cat and the second
    // pursuer read it.

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;

    void OpenCage();
    Routine OpenHint();

protected:
    // The tag of the item that opens this cage.
    virtual const char* itemTag() const = 0;
    // The use flag on _questItem that arms the open action.
    virtual bool itemFlag(const QuestItem& q) const = 0;
    // Played first when the cage opens; none by default.
    virtual void playOpeningSound() {}
    // The member's steps, before the volume is disabled.
    virtual void openSteps() {}
    // Between disabling the volume and hiding the button.
    virtual void betweenCloseSteps() {}
    // After the volume is disabled and the button hidden.
    virtual void afterCloseSteps() {}
};

}  // namespace ah
