// The rewarded-ad placement: one flag per reward kind, the show request, and
// the reward dispatch that grants the flagged kind when the viewer has earned
// it. A requester sets its own kind, clears the other three and calls
// ShowRewardedAd. One instance for the run (the first scene's copy).
#pragma once

#include <memory>
#include <string>

#include "interfaces/death_handler.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/fields/field.h"

namespace ah {

class BuyingSkins;
class FullScreenAd;
class SaveManager;

class RewardAd : public Component {
public:
    static inline Handle<RewardAd> Instance;

    Handle<SaveManager> _load;                      // the save record; skin counters are raised here
    Handle<BuyingSkins> _buyingSkins;               // found on "MainMenuCanvas" when a skin reward arrives
    Handle<IDeathHandler> _characterDeathSystem;    // found on "PlayerController" when the extra life arrives
    std::shared_ptr<FullScreenAd> rewardedAd;       // the ad ready to show, or none
    std::string _adUnitId;                          // empty: the build's configured rewarded unit

    // Reward kinds; a requester sets its own and clears the other three.
    bool OpenDeath = false;  // an extra life
    bool Kloun = false;
    bool Robot = false;
    bool Fei = false;

    // Shows the loaded rewarded ad, or starts loading one when none is ready.
    // While another full-screen ad is on screen the request is dropped (the
    // requester's flag stays set, as for an ad closed early).
    void ShowRewardedAd();
    void LoadRewardedAd();
    // From the show until the network reports the ad closed or failed to open.
    bool onScreen() const { return m_onScreen; }

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void grantReward();
    void subscribe(FullScreenAd& ad);
    void grantSkin(const char* group, int& counter, void (BuyingSkins::*put)());
    bool m_onScreen = false;
};

}  // namespace ah
