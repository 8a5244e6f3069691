/*
 * Keeps one interstitial loaded ahead of time and shows it on request. Starting claims the
 * instance and loads the first ad; the load callback stores it and attaches its handlers, and
 * ShowAd puts it up. Closing it, or failing to open it, clears the on-screen flag and loads the
 * next, so a shown ad is replaced without the caller's help. After a failed load, a later ShowAd
 * tries again.
 */
#include "services/interstitial_ads.h"

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "services/reward_ad.h"
#include "services/single_instance.h"

namespace ah {

void InterstitialAds::describe(FieldVisitor& v) {
    v.getter("interstitialAd", [this] { return interstitialAd != nullptr; });
    v.field("_adUnitId", _adUnitId);
    v.method("ShowAd", *this, &InterstitialAds::ShowAd);
    v.method("LoadInterstitialAd", *this, &InterstitialAds::LoadInterstitialAd);
}

void InterstitialAds::start() {
    if (!claimInstance(*this, Instance)) return;
    Registered = Handle<IInterstitialAd>(this);
    AdSystem& a = ads(world());
    // A unit id already set wins; the configured one only fills an empty field, and must be in
    // place before the load below uses it.
    if (_adUnitId.empty()) _adUnitId = a.config().interstitialUnitId;
    a.setRaiseAdEventsOnMainThread(true);
    LoadInterstitialAd();
}

void InterstitialAds::LoadInterstitialAd() {
    // The old ad is released before a new one is requested, so until the answer arrives there is
    // none and ShowAd takes its not-ready path.
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    log::info("Loading the interstitial ad.");
    AdSystem& a = ads(world());
    Handle<InterstitialAds> self(this);
    a.provider().loadInterstitial(_adUnitId, a.request(),
                                  [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                      InterstitialAds* p = self.get();
                                      if (!p) return;
                                      if (error || !ad) {
                                          log::error("interstitial ad failed to load an ad with error : ",
                                                     error ? error->text() : std::string("no ad"));
                                          // The pointer stays empty and nothing is retried here,
                                          // so a lasting failure does not turn into a loop of
                                          // requests.
                                          return;
                                      }
                                      log::info("Interstitial ad loaded with response : ", ad->responseInfo());
                                      p->interstitialAd = std::move(ad);
                                      // Subscribes through the member, because the local pointer
                                      // is empty after the move.
                                      p->subscribe(*p->interstitialAd);
                                  });
}

void InterstitialAds::ShowAd() {
    // One ad is never asked for over another (the level's or the menu's
    // interstitial while the extra life's rewarded ad is still up): the
    // network would refuse it, and the player has just watched one.
    RewardAd* rewarded = RewardAd::Instance.get();
    if (m_onScreen || (rewarded && rewarded->onScreen())) {
        log::info("Interstitial ad not shown: another ad is on screen.");
        return;
    }
    if (interstitialAd && interstitialAd->canShowAd()) {
        log::info("Showing interstitial ad.");
        // Set before show(), so that a close or failure reported during that call is not
        // overwritten afterwards.
        m_onScreen = true;
        interstitialAd->show();
        return;
    }
    log::error("Interstitial ad is not ready yet.");
    // The ad loaded here is not shown when it arrives; it waits for the next call to ShowAd.
    LoadInterstitialAd();
}

void InterstitialAds::subscribe(FullScreenAd& ad) {
    // The handlers hold a handle and not a raw pointer, since they can fire after the component is
    // gone.
    Handle<InterstitialAds> self(this);
    ad.events.onAdPaid = [](const AdValue&) {};
    ad.events.onAdImpressionRecorded = [] { log::info("Interstitial ad recorded an impression."); };
    ad.events.onAdClicked = [] { log::info("Interstitial ad was clicked."); };
    ad.events.onAdFullScreenContentOpened = [] { log::info("Interstitial ad full screen content opened."); };
    ad.events.onAdFullScreenContentClosed = [self] {
        log::info("Interstitial ad full screen content closed.");
        if (InterstitialAds* p = self.get()) {
            // Cleared before the reload; while it is set, ShowAd turns every request away.
            p->m_onScreen = false;
            p->LoadInterstitialAd();
        }
    };
    ad.events.onAdFullScreenContentFailed = [self](const AdError& e) {
        log::error("Interstitial ad failed to open full screen content with error : ", e.text());
        if (InterstitialAds* p = self.get()) {
            // A failed opening brings no close to rely on, so the flag is cleared here as well;
            // otherwise no interstitial could be shown again.
            p->m_onScreen = false;
            p->LoadInterstitialAd();
        }
    };
}

}  // namespace ah
