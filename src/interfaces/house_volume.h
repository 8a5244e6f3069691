// The house volume as its creatures see it: whether the player is inside
// now, and whether the player has ever come in (the second pursuer clears
// that once it has run its errand to the shoes).
//
// Includes nothing: any gameplay room may depend on it.
#pragma once

namespace ah {

class IHouseVolume {
public:
    virtual ~IHouseVolume() = default;

    bool CheckingPlayer = false;        // the player is inside
    bool CheckingPlayerDonara = false;  // the player has come in since the errand
};

}  // namespace ah
