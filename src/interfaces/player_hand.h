// The player's hand as puzzles and the death handler see it. Callers clear
// `pickUp` before they call Drop when they take the item out of the hand.
#pragma once

#include "platform/core/entity.h"
#include "platform/core/handle.h"

namespace ah {

class Collider;

class IPlayerHand {
public:
    virtual ~IPlayerHand() = default;

    bool pickUp = false;  // an item is held; while set, looking at items changes nothing
    bool bulb = false;    // set while the bulb quest consumes bulbs: drops are silent
    Handle<Entity> inHandItem;  // run-time: the held item, or empty

    // Releases the held item (sounds, and a noise for the teacher); nothing
    // with an empty hand.
    virtual void Drop() = 0;
    // Marks `col`'s item as looked at; nothing while an item is held.
    virtual void Stay(Collider& col) = 0;
    // Takes the looked-at item into the hand.
    virtual void PickUp() = 0;
    // Uses the held item once with the player's object as the actor.
    virtual void Use() = 0;
};

}  // namespace ah
