// The first roaming pursuer: slow (4) on her rounds, 10.3 in a chase that
// she gives up beyond 25 units, catching within 3 of her stopping distance.
#pragma once

#include "enemies/roaming_pursuer.h"

namespace ah {

class CatWomanSystem : public RoamingPursuer {
public:
    void describe(FieldVisitor& v) override;

protected:
    float roamSpeed() const override { return 4.0f; }
    float chaseSpeed() const override { return 10.3f; }
    float afterKillSpeed() const override { return 8.1f; }
    float giveUpDistance() const override { return 25.0f; }
    float catchReach() const override { return 3.0f; }
};

}  // namespace ah
