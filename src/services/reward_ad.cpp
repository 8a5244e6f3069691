/*
 * Loads one rewarded ad ahead of need, shows it on request and pays out when the ad reports the
 * reward earned. start claims the single instance and begins the first load; subscribe hooks the
 * handlers that clear m_onScreen and load the next ad once the current one closes or fails to
 * open. The reward flags carry the request across the show: they are set before ShowRewardedAd,
 * read by grantReward and cleared there. Callbacks that come back to the component hold a Handle,
 * not a raw pointer, since they may run after it is gone.
 */
#include "services/reward_ad.h"

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "services/buying_skins.h"
#include "services/interstitial_ads.h"
#include "services/single_instance.h"
#include "state/save_manager.h"

namespace ah {

void RewardAd::describe(FieldVisitor& v) {
    v.field("_load", _load);
    // Found at run time, never authored: read-only here.
    v.getter("_buyingSkins", [this] { return !_buyingSkins.empty(); });
    v.getter("_characterDeathSystem", [this] { return !_characterDeathSystem.empty(); });
    v.getter("rewardedAd", [this] { return rewardedAd != nullptr; });
    v.field("_adUnitId", _adUnitId);
    v.field("OpenDeath", OpenDeath);
    v.field("Kloun", Kloun);
    v.field("Robot", Robot);
    v.field("Fei", Fei);
    v.method("ShowRewardedAd", *this, &RewardAd::ShowRewardedAd);
    v.method("LoadRewardedAd", *this, &RewardAd::LoadRewardedAd);
}

void RewardAd::start() {
    // A later copy stops here, before it can start a load of its own.
    if (!claimInstance(*this, Instance)) return;
    AdSystem& a = ads(world());
    if (_adUnitId.empty()) _adUnitId = a.config().rewardedUnitId;
    // The ad handlers change component state and the world without locks, so main-thread events
    // are requested before the first load.
    a.setRaiseAdEventsOnMainThread(true);
    a.provider().initialize([] {});
    LoadRewardedAd();
}

void RewardAd::LoadRewardedAd() {
    // The old ad goes first, so rewardedAd stays null until the new load succeeds; a show request
    // in that gap only starts another load.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    log::info("Loading the rewarded ad.");
    AdSystem& a = ads(world());
    Handle<RewardAd> self(this);
    a.provider().loadRewarded(_adUnitId, a.request(),
                              [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                  RewardAd* r = self.get();
                                  if (!r) return;
                                  // A failed load is not retried here: rewardedAd stays null and
                                  // the next ShowRewardedAd starts a new one.
                                  if (error || !ad) {
                                      log::error("Rewarded ad failed to load an ad with error : ",
                                                 error ? error->message : std::string("no ad"));
                                      return;
                                  }
                                  log::info("Rewarded ad loaded with response : ", ad->responseInfo());
                                  r->rewardedAd = std::move(ad);
                                  // Hooked as soon as the ad is stored, before it can be shown,
                                  // because only these handlers lower m_onScreen again.
                                  r->subscribe(*r->rewardedAd);
                              });
}

void RewardAd::ShowRewardedAd() {
    InterstitialAds* interstitial = InterstitialAds::Instance.get();
    if (m_onScreen || (interstitial && interstitial->onScreen())) {
        log::info("Rewarded ad not shown: another ad is on screen.");
        return;
    }
    if (!rewardedAd || !rewardedAd->canShowAd()) {
        LoadRewardedAd();
        return;
    }
    // Raised before the show, so a second request made while the ad is opening is already turned
    // away.
    m_onScreen = true;
    Handle<RewardAd> self(this);
    rewardedAd->show([self] {
        if (RewardAd* r = self.get()) r->grantReward();
    });
}

void RewardAd::subscribe(FullScreenAd& ad) {
    Handle<RewardAd> self(this);
    ad.events.onAdPaid = [](const AdValue& v) {
        log::info("Rewarded ad paid ", v.value, " ", v.currencyCode, ".");
    };
    ad.events.onAdImpressionRecorded = [] { log::info("Rewarded ad recorded an impression."); };
    ad.events.onAdClicked = [] { log::info("Rewarded ad was clicked."); };
    ad.events.onAdFullScreenContentOpened = [] { log::info("Rewarded ad full screen content opened."); };
    ad.events.onAdFullScreenContentClosed = [self] {
        log::info("Rewarded ad full screen content closed.");
        if (RewardAd* r = self.get()) {
            r->m_onScreen = false;
            r->LoadRewardedAd();
        }
    };
    ad.events.onAdFullScreenContentFailed = [self](const AdError& e) {
        log::error("Rewarded ad failed to open full screen content with error : ", e.text());
        if (RewardAd* r = self.get()) {
            r->m_onScreen = false;
            r->LoadRewardedAd();
        }
    };
}

// Each flag is tested on its own, so several set at once would all be granted. Clearing each after
// its grant keeps the next ad from paying it again.
void RewardAd::grantReward() {
    if (OpenDeath) {
        analytics(world()).logEvent(analytics_names::kEventJoinGroup, analytics_names::kParameterGroupId,
                                    std::string("extra_life"));
        if (Entity* e = world().find("PlayerController")) _characterDeathSystem = Handle<IDeathHandler>(e->getComponent<IDeathHandler>());
        _characterDeathSystem.with([](IDeathHandler& d) { d.Respawn(); });
        OpenDeath = false;
    }
    if (Kloun) {
        grantSkin("kloun_skin", _load->Kloyn, &BuyingSkins::BuyingKlounSkin);
        Kloun = false;
    }
    if (Robot) {
        grantSkin("robot_skin", _load->Robot, &BuyingSkins::BuyingRobotSkin);
        Robot = false;
    }
    if (Fei) {
        grantSkin("fei_skin", _load->Fei, &BuyingSkins::BuyingFeiSkin);
        Fei = false;
    }
}

// Raises the skin's counter, saves it, and calls put when the count lands on 3. A counter at 2
// becomes 3 and the skin is put; from 0 or 1 only the saved progress changes.
void RewardAd::grantSkin(const char* group, int& counter, void (BuyingSkins::*put)()) {
    analytics(world()).logEvent(analytics_names::kEventJoinGroup, analytics_names::kParameterGroupId,
                                std::string(group));
    if (Entity* e = world().find("MainMenuCanvas")) _buyingSkins = Handle<BuyingSkins>(e->getComponent<BuyingSkins>());
    counter += 1;
    _load->Save();
    // Tests for equality, so a grant that takes the counter past 3 does not call put again.
    if (counter == 3) _buyingSkins.with([put](BuyingSkins& b) { (b.*put)(); });
}

}  // namespace ah
