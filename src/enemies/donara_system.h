// The second roaming pursuer: fast (6, 11.3 in a chase) until she has run
// her one errand, fetching the shoes the first time the player has been in
// the house, and found the aluminium puzzle solved by then (4, 9.3). She
// gives up a chase beyond 45 units and catches within 4.
#pragma once

#include "enemies/roaming_pursuer.h"
#include "interfaces/house_volume.h"
#include "interfaces/solved_puzzle.h"

namespace ah {

class DonaraSystem : public RoamingPursuer {
public:
    Handle<IHouseVolume> checkingHouse;
    Handle<ISolvedPuzzle> _aluminum;
    Handle<Entity> ShoesDonara;  // the shoes she wears once fetched
    Handle<Entity> shoes;        // the shoes lying in the level
    bool aluminum = true;        // fast
    bool eyesGoy = false;        // the errand is done

    void describe(FieldVisitor& v) override;

protected:
    float roamSpeed() const override { return aluminum ? 6.0f : 4.0f; }
    float chaseSpeed() const override { return aluminum ? 11.3f : 9.3f; }
    float afterKillSpeed() const override { return roamSpeed(); }
    float giveUpDistance() const override { return 45.0f; }
    float catchReach() const override { return 4.0f; }
    bool roamDestination(Vec3& out) override;
    void arrived() override;
};

}  // namespace ah
