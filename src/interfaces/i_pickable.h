// Something the player can take into the hand.
#pragma once

namespace ah {

class Entity;

class IPickable {
public:
    virtual ~IPickable() = default;
    // True: the item keeps its world orientation when attached to the hand
    // anchor; false: it takes the anchor's local frame as it is.
    virtual bool keepWorldPosition() const = 0;
    // Readies the item for the hand and returns the object to hold.
    virtual Entity* PickUp() = 0;
};

}  // namespace ah
