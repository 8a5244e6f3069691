/*
 * Freezes the body and leaves the pose to the caller.
 */
#include "player/items/pickalbe_object.h"

namespace ah {

Entity* PickalbeObject::PickUp() {
    freezeBody();
    return &entity();
}

}  // namespace ah
