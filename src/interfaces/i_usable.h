// Something that acts when the player uses it; the player uses every item
// once, right after taking it.
#pragma once

namespace ah {

class Entity;

class IUsable {
public:
    virtual ~IUsable() = default;
    // `actor` is the scene object of the player that uses the item.
    virtual void Use(Entity& actor) = 0;
};

}  // namespace ah
