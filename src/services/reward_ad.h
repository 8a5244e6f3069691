// The rewarded-ad placement as the rest of the game sees it: one flag per
// reward kind and the show request. Until the ad placement itself lands no
// object registers as Instance, so requests find it empty and change nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace ah {

class RewardAd : public Component {
public:
    static inline Handle<RewardAd> Instance;

    // Reward kinds; a requester sets its own and clears the other three.
    bool OpenDeath = false;  // an extra life
    bool Kloun = false;
    bool Robot = false;
    bool Fei = false;

    // Shows the loaded rewarded ad, or starts loading one when none is ready.
    void ShowRewardedAd() {}
};

}  // namespace ah
