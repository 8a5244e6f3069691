/*
 * Freezes the body first, then clears the world pose.
 */
#include "player/items/pickable_item.h"

namespace ah {

Entity* PickableItem::PickUp() {
    freezeBody();
    transform().setPositionAndRotation(Vec3{}, Quat{});
    return &entity();
}

}  // namespace ah
