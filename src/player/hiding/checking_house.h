// The house volume: reports whether the player is inside now
// (`CheckingPlayer`) and whether the player has ever come in
// (`CheckingPlayerDonara`, raised on the first stay only; the second pursuer
// clears it when it has run its errand). Leaving the house gives the player
// the normal move speed back and sends the cat home.
#pragma once

#include "interfaces/house_volume.h"
#include "interfaces/player_controls.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class CheckingHouse : public Component, public IHouseVolume {
public:
    Handle<IPlayerControls> _firstPersonController;
    Handle<Entity> cat;
    bool Chek = false;  // the first stay has been seen

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace ah
