// The presses of the HUD's buttons, kept as flags that the player and every
// puzzle read.
//
// The contract: a handler only sets its flag; the flag stays set until a
// reader clears it, never by time or by frame. So a press made where nobody
// can act on it stays armed and is taken by the next reader whose own
// conditions become true (a pick-up press made while looking at nothing takes
// the next item looked at). Readers and who clears what:
//   chekQuest          use press; cleared by the puzzle that acts, by a hint
//                      routine once it has shown its hint, and by Player.PickUp
//   chekItem           pick-up press; cleared by Player.PickUp when it takes an item
//   buttonItemStatus   drop press; cleared by Player.Drop when an item was held
//   buttonStatus       shared interaction press (doors, code panels); static
//   buttonStatusHiding hiding press (hide / leave); static
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class ButtonStatus : public Component {
public:
    static inline bool buttonStatus = false;
    static inline bool buttonStatusHiding = false;
    bool chekItem = false;
    bool buttonItemStatus = false;
    bool chekQuest = false;

    void OnButtonClick() { buttonStatus = true; }
    void OnButtonClickHiding() { buttonStatusHiding = true; }
    void OnButtonItemClick() { chekItem = true; }
    void OnButtonDropClick() { buttonItemStatus = true; }
    void OnButtonQuestClick() { chekQuest = true; }

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
