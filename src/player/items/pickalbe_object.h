// An item that keeps the orientation it had in the world when taken.
#pragma once

#include "player/items/pickable_body.h"

namespace ah {

class PickalbeObject : public PickableBody {
public:
    PickalbeObject() : PickableBody(true) {}

    // Makes rb kinematic (if any) and returns its own object, pose untouched.
    Entity* PickUp() override;
};

}  // namespace ah
