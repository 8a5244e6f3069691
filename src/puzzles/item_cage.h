// A cage: a puzzle on an object with a trigger volume that opens when the
// player brings one quest item into the volume and presses use. The six cages
// (cages.h) share all of it and differ only in their item and open steps.
//
// The volume's handlers and the per-frame check are item_volume.h's.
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

#include "puzzles/item_volume.h"

namespace ah {

class ItemCage : public ItemVolume {
public:
    void describe(FieldVisitor& v) override;

    void OpenCage() override;
    Routine OpenHint() override;

protected:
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
