// An item that arrives in the hand in the anchor's own orientation: taking
// it resets its world pose to the origin before the player attaches it.
#pragma once

#include "player/items/pickable_body.h"

namespace ah {

class PickableItem : public PickableBody {
public:
    PickableItem() : PickableBody(false) {}

    // Makes rb kinematic (if any), puts the item at the world origin with no
    // rotation, and returns its own object.
    Entity* PickUp() override;
};

}  // namespace ah
