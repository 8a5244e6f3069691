// The puzzles armed through a trigger volume: the cages and the volume
// locks. One quest item brought into the volume and the use press open them.
//
// Stay handler, per collider in the volume: the item's tag shows _buttonEnter
//   and sets chek; otherwise the "Player" tag sets ChekHint and shows it.
// Exit handler: the item's tag clears chek; "Player" clears chek and
//   ChekHint; either hides _buttonEnter and clears the shared interaction
//   flag. Other tags do nothing.
// Update: (1) the item's use flag and the use press set: OpenCage();
//   (2) then the use press and ChekHint set: a new proximity hint routine.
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

class ItemVolume : public Component, public ISolvedPuzzle {
public:
    Handle<IPlayerHand> _player;
    Handle<QuestItem> _questItem;  // whose use flag arms the open action
    Handle<ButtonStatus> _buttonStatus;
    Handle<Entity> _buttonEnter;     // the puzzle's use prompt
    Handle<Entity> _textHint;        // shown by the hint routine
    Handle<BoxCollider> _questBox;   // the trigger volume
    bool chek = false;       // the item is inside the volume
    bool ChekHint = false;   // the player is inside the volume
    bool ChekQuest = false;  // the hint is showing
    // ChekOpen (ISolvedPuzzle): opened for good.

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;

    virtual void OpenCage() = 0;
    virtual Routine OpenHint() = 0;

protected:
    // The tag of the item that opens this puzzle.
    virtual const char* itemTag() const = 0;
    // The use flag on _questItem that arms the open action.
    virtual bool itemFlag(const QuestItem& q) const = 0;
    // The fields above, in declaration order, for the members' describe.
    void describeVolume(FieldVisitor& v);
};

}  // namespace ah
