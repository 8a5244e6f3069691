// The placements against the local test-ad provider, in the real game's world
// (store, systems, the application-wide objects) with no scene loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/death_handler.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/test_ads.h"
#include "platform/store/store_system.h"
#include "services/banner_ads.h"
#include "services/buying_skins.h"
#include "services/interstitial_ads.h"
#include "services/reward_ad.h"
#include "state/save_manager.h"
#include "../support/fresh_store_game.h"

namespace ah {
namespace {

// Only lines logged while the object lives are kept, since the constructor adds the sink and the
// destructor removes it by id. The sink writes through this, so keep the object as a local at a
// fixed address. lines is declared before id and so exists before the first line can arrive.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() : id(log::addSink([this](log::Level, std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { log::removeSink(id); }
    bool has(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    int count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

// Counts respawns where the death handler would sit.
class FakeDeath : public Component, public IDeathHandler {
public:
    int respawns = 0;
    void Respawn() override { ++respawns; }
    float livesLeft() const override { return 0; }
};

class AdsTest : public test::FreshStoreGame {
protected:
    AdsTest() : FreshStoreGame("ah_ads_") {}
    void SetUp() override {
        FreshStoreGame::SetUp();
        newGame();
    }
    // The Instance handles are static and outlast a test, so they are cleared here to keep one
    // test's registration out of the next.
    void TearDown() override {
        RewardAd::Instance.reset();
        InterstitialAds::Instance.reset();
        BannerAds::Instance.reset();
        FreshStoreGame::TearDown();
    }
    // Dereferences local() unchecked, so these tests need the local test provider to be the active
    // one.
    LocalTestAds& provider() { return *ads(world()).local(); }
    const LocalTestAds::Counts& counts(AdFormat f) { return provider().counts(f); }
    void run(double s) { world().runSeconds(s); }
    SaveManager& save() { return *world().find("SaveManager")->getComponent<SaveManager>(); }
    // Wires _load by hand before a frame has run, so the placement has its save manager by the
    // time it starts.
    RewardAd& rewardPlacement(const char* name = "RewardAd") {
        RewardAd& r = world().createEntity(name).addComponent<RewardAd>();
        r._load = Handle<SaveManager>(&save());
        return r;
    }
    const std::vector<AnalyticsEvent>& events() { return analytics(world()).local()->events(); }
};

TEST_F(AdsTest, EventsWaitForTheMainThreadOnceAPlacementAsksForIt) {
    AdSystem& a = ads(world());
    EXPECT_FALSE(a.raiseAdEventsOnMainThread());
    a.setRaiseAdEventsOnMainThread(true);
    // With no load delay, the order of phases within a frame is the only wait left for the two
    // frames below to measure.
    provider().setLoadDelay(0);
    bool loaded = false;
    // A null ad means the load failed, so loaded stays false for an error as well as for an answer
    // still pending.
    a.provider().loadInterstitial("unit", a.request(), [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
        loaded = ad != nullptr;
    });
    // The provider answers in the routine phase; the answer runs in the next frame's UI phase.
    world().frame();
    EXPECT_FALSE(loaded);
    world().frame();
    EXPECT_TRUE(loaded);
}

TEST_F(AdsTest, ASecondPlacementDestroysItsOwnObjectAndRequestsNothing) {
    RewardAd& first = rewardPlacement();
    run(1);
    ASSERT_EQ(RewardAd::Instance.get(), &first);
    ASSERT_TRUE(first.rewardedAd);
    EXPECT_TRUE(provider().initialized());
    world().createEntity("InterstitialAds").addComponent<InterstitialAds>();
    run(0.1);
    Entity& copy = world().createEntity("RewardAd");
    copy.addComponent<RewardAd>();
    Entity& interstitialCopy = world().createEntity("InterstitialAds");
    interstitialCopy.addComponent<InterstitialAds>();
    // Handles are used because both entities are expected to be gone after the next run; the
    // references copy and interstitialCopy must not be touched from then on.
    Handle<Entity> copyHandle(&copy), icHandle(&interstitialCopy);
    run(1);
    EXPECT_TRUE(copyHandle.empty());
    EXPECT_TRUE(icHandle.empty());
    EXPECT_EQ(RewardAd::Instance.get(), &first);
    EXPECT_TRUE(first.rewardedAd) << "the registered placement keeps its loaded ad";
    // One load for each format, although two placements of each were created: the copies went
    // before asking for an ad.
    EXPECT_EQ(counts(AdFormat::Rewarded).loads, 1);
    EXPECT_EQ(counts(AdFormat::Interstitial).loads, 1);
    EXPECT_TRUE(world().isPersistent(first.entity()));
}

TEST_F(AdsTest, AShowThatFailsLogsTheErrorAndLoadsAgain) {
    RewardAd& r = rewardPlacement();
    run(1);
    LogCapture log;
    // Set only after the first ad has loaded, so the load succeeds and the failure falls on the
    // show alone.
    provider().setBehaviour(AdFormat::Rewarded, TestAdBehaviour::FailToShow);
    r.OpenDeath = true;
    r.ShowRewardedAd();
    run(0.1);
    EXPECT_TRUE(log.has("Rewarded ad failed to open full screen content with error : The ad could not be shown."));
    // The first load came from the start-up, the second from the failed show.
    EXPECT_EQ(counts(AdFormat::Rewarded).loads, 2);
    EXPECT_FALSE(provider().showing(AdFormat::Rewarded));
    EXPECT_TRUE(r.OpenDeath) << "no reward: the flag stays until the next requester";
}

TEST_F(AdsTest, AShowRightAfterACloseOnlyStartsALoad) {
    RewardAd& r = rewardPlacement();
    run(1);
    r.Kloun = true;
    r.ShowRewardedAd();
    run(0.5);
    // Closed half a second into a countdown of 5 s, so no reward is earned and Kloyn is still 0 at
    // the end.
    ASSERT_TRUE(provider().closeAd());
    run(0.05);  // closed: the next ad is loading
    EXPECT_FALSE(r.rewardedAd);
    // Taken after the close has already started its own load, so the one extra load expected below
    // belongs to the show call.
    int loads = counts(AdFormat::Rewarded).loads;
    r.ShowRewardedAd();
    // Two seconds are enough for a load to finish, so a show that had merely been postponed would
    // appear in the count.
    run(2);
    EXPECT_EQ(counts(AdFormat::Rewarded).loads, loads + 1);
    EXPECT_EQ(counts(AdFormat::Rewarded).shows, 1) << "the request is not queued";
    EXPECT_EQ(save().Kloyn, 0);
}

TEST_F(AdsTest, TheDispatchGrantsEveryFlaggedKindInOrder) {
    FakeDeath& death = world().createEntity("PlayerController").addComponent<FakeDeath>();
    RewardAd& r = rewardPlacement();
    // Starting from 1 makes the expected 2 prove an increment; from 0, a plain assignment of 1
    // would look the same.
    save().Robot = 1;
    run(1);
    r.OpenDeath = true;
    r.Robot = true;
    r.ShowRewardedAd();
    provider().setCountdown(0.2f);  // applies to the next ad; this one counts 5 s
    run(5.2);
    EXPECT_EQ(death.respawns, 1);
    EXPECT_EQ(save().Robot, 2);
    // Both flags are cleared by the grant, so the next ad does not pay for them again.
    EXPECT_FALSE(r.OpenDeath || r.Robot);
    // Guards the index below: size() is unsigned, so size() - 2 would wrap round with fewer than
    // two events.
    ASSERT_GE(events().size(), 2u);
    const AnalyticsEvent& a = events()[events().size() - 2];
    const AnalyticsEvent& b = events().back();
    EXPECT_EQ(a.name, analytics_names::kEventJoinGroup);
    EXPECT_EQ(a.value, "extra_life");
    EXPECT_EQ(b.value, "robot_skin");
    // No skins screen in this scene: the counter still rises and is saved.
    EXPECT_NE(preferences(world()).getString(SaveManager::key, "").find("\"Robot\":2"), std::string::npos);
}

TEST_F(AdsTest, TheBannerViewIsReplacedLoadedAndDestroyedWithItsLines) {
    LogCapture log;
    BannerAds& b = world().createEntity("BannerAds").addComponent<BannerAds>();
    run(0.1);
    EXPECT_EQ(b._adUnitId, ads(world()).config().bannerUnitId);
    ASSERT_TRUE(b._bannerView);
    // A weak pointer leaves ownership with the placement. A shared one would keep the old view
    // alive, and expired() would stay false after the replacement.
    std::weak_ptr<BannerView> first = b._bannerView;
    b.CreateBannerView();
    EXPECT_TRUE(first.expired()) << "the old view is destroyed";
    EXPECT_TRUE(log.has("Destroying banner ad."));
    b.LoadAd();
    run(1);
    EXPECT_TRUE(provider().showing(AdFormat::Banner));
    EXPECT_TRUE(log.has("Loading banner ad."));
    EXPECT_TRUE(log.has("Banner view loaded an ad with response : "));
    EXPECT_TRUE(log.has("Banner view recorded an impression."));
    EXPECT_TRUE(log.has("Banner view paid 0 XTS."));
    EXPECT_EQ(provider().lastRequest(AdFormat::Banner).keywords, std::vector<std::string>{"horror"});
    b.DestroyAd();
    run(0.1);
    EXPECT_FALSE(provider().showing(AdFormat::Banner));
    EXPECT_FALSE(b._bannerView);
    b.DestroyAd();  // nothing to destroy: no line
    // One line comes from CreateBannerView replacing the first view and one from the first
    // DestroyAd; the second DestroyAd adds none.
    EXPECT_EQ(log.count("Destroying banner ad."), 2);
    // LoadAd creates the view when there is none; a failed load has its error line.
    provider().setBehaviour(AdFormat::Banner, TestAdBehaviour::FailToLoad);
    b.LoadAd();
    run(1);
    // The view created for the failed load is kept, not dropped along with the error.
    EXPECT_TRUE(b._bannerView);
    EXPECT_TRUE(log.has("Banner view failed to load an ad with error : No fill."));
}

TEST_F(AdsTest, AnEmptyUnitIdFailsToLoadWithoutARetry) {
    LogCapture log;
    // Cleared before the placement exists, so its very first load already meets the empty id.
    ads(world()).config().interstitialUnitId.clear();
    InterstitialAds& i = world().createEntity("InterstitialAds").addComponent<InterstitialAds>();
    // Three seconds leave room for a retry to show up. The refused attempt itself counts as a
    // load, hence the expected 1.
    run(3);
    EXPECT_FALSE(i.interstitialAd);
    EXPECT_TRUE(log.has("interstitial ad failed to load an ad with error : No ad unit id."));
    EXPECT_EQ(counts(AdFormat::Interstitial).loads, 1);
}

}  // namespace
}  // namespace ah
