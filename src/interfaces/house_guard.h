// The house's cat as the house volume sees it: whether it is on the player.
// The volume clears the flag when the player leaves the house.
#pragma once

namespace ah {

class IHouseGuard {
public:
    virtual ~IHouseGuard() = default;

    bool CatPlayer = false;  // the cat has reached the player and rides along
};

}  // namespace ah
