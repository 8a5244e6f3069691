/*
 * Owns one banner view and turns its callbacks into log lines. Starting claims the single
 * instance, publishes it through the IBannerAd interface and builds the view, but requests no ad;
 * that happens in LoadAd. The methods work on one shared pointer: creating first destroys an
 * existing view, loading creates a missing one, and destroying leaves the pointer empty.
 */
#include "services/banner_ads.h"

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "services/single_instance.h"

namespace ah {

void BannerAds::describe(FieldVisitor& v) {
    v.field("_adUnitId", _adUnitId);
    v.getter("_bannerView", [this] { return _bannerView != nullptr; });
    v.method("CreateBannerView", *this, &BannerAds::CreateBannerView);
    v.method("LoadAd", *this, &BannerAds::LoadAd);
    v.method("DestroyAd", *this, &BannerAds::DestroyAd);
}

// The default unit comes from the build's configuration, before any level value.
void BannerAds::awake() {
    if (_adUnitId.empty()) _adUnitId = ads(world()).config().bannerUnitId;
}

void BannerAds::start() {
    // A second copy stops here, so it neither replaces Registered nor builds a view of its own.
    if (!claimInstance(*this, Instance)) return;
    Registered = Handle<IBannerAd>(this);
    ads(world()).setRaiseAdEventsOnMainThread(true);
    CreateBannerView();
}

void BannerAds::CreateBannerView() {
    log::info("Creating banner view");
    if (_bannerView) DestroyAd();
    _bannerView = ads(world()).provider().createBannerView(_adUnitId, AdSize::banner(), AdPosition::Top);
    BannerView& b = *_bannerView;
    // The callback is stored inside the view, so it holds a weak pointer; a shared one would make
    // the view own itself and never be freed.
    b.onBannerAdLoaded = [view = std::weak_ptr<BannerView>(_bannerView)] {
        if (auto v = view.lock()) log::info("Banner view loaded an ad with response : ", v->responseInfo());
    };
    b.onBannerAdLoadFailed = [](const AdError& e) {
        log::error("Banner view failed to load an ad with error : ", e.text());
    };
    b.events.onAdPaid = [](const AdValue& v) { log::info("Banner view paid ", v.value, " ", v.currencyCode, "."); };
    b.events.onAdImpressionRecorded = [] { log::info("Banner view recorded an impression."); };
    b.events.onAdClicked = [] { log::info("Banner view was clicked."); };
    b.events.onAdFullScreenContentOpened = [] { log::info("Banner view full screen content opened."); };
    b.events.onAdFullScreenContentClosed = [] { log::info("Banner view full screen content closed."); };
}

void BannerAds::LoadAd() {
    if (!_bannerView) CreateBannerView();
    AdRequest request = ads(world()).request();
    log::info("Loading banner ad.");
    _bannerView->loadAd(request);
}

void BannerAds::DestroyAd() {
    if (!_bannerView) return;
    log::info("Destroying banner ad.");
    _bannerView->destroy();
    // The empty pointer makes a repeated DestroyAd do nothing and the next LoadAd build a new
    // view.
    _bannerView.reset();
}

}  // namespace ah
