// The local test-ad provider: real enough to play with and to drive from
// scenarios, with no network.
//
// Loads answer after a short simulated delay (`loadDelay`). A full-screen ad
// is a placeholder drawn over everything: "TEST AD", the format, a countdown,
// and a close control in the top right corner; a rewarded ad earns its
// reward when the countdown ends, so closing it before that forfeits the
// reward. The banner is a strip at the top of the screen; the consent form a
// modal panel with two choices. Each format can be told to fill, to fail to
// load or to fail to show; the consent service to require a form or not.
//
// The placeholders are ordinary UI objects on their own canvases, kept across
// scene loads; a click on one of their controls acts as a viewer would.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/services/ads.h"

namespace ah {

class Entity;

enum class TestAdBehaviour { Fill = 0, FailToLoad = 1, FailToShow = 2 };

class LocalTestAds final : public AdProvider {
public:
    explicit LocalTestAds(World& world);
    ~LocalTestAds() override;

    std::string name() const override { return "local"; }
    void initialize(std::function<void()> onComplete) override;
    void loadRewarded(const std::string& unitId, const AdRequest& request, FullScreenLoaded callback) override;
    void loadInterstitial(const std::string& unitId, const AdRequest& request, FullScreenLoaded callback) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    void requestConsentInfoUpdate(const ConsentRequestParameters& params, Completion callback) override;
    bool isConsentFormAvailable() const override;
    void loadConsentForm(FormLoaded callback) override;
    ConsentStatus consentStatus() const override;
    void advance(float dt) override;

    // --- script ---------------------------------------------------------
    // Applies to every later load (and show) of the format.
    void setBehaviour(AdFormat format, TestAdBehaviour behaviour);
    TestAdBehaviour behaviour(AdFormat format) const;
    void setLoadDelay(float seconds);
    void setCountdown(float seconds);  // full-screen ads
    // What the consent-information update will report.
    void setConsentRequired(bool required);

    // --- the viewer's controls -----------------------------------------
    // Presses the close control of the full-screen ad on screen; false if none.
    bool closeAd();
    // Clicks the ad on screen (full-screen first, else the banner); false if none.
    bool clickAd();
    // Answers the consent form on screen; false if none.
    bool answerConsent(bool consent);

    // --- what happened ----------------------------------------------------
    struct Counts {
        int loads = 0;     // load requests received
        int fills = 0;     // loads answered with an ad
        int shows = 0;     // show calls that put an ad on screen
        int showFailures = 0;
        int closes = 0;
        int rewards = 0;   // rewards earned
    };
    const Counts& counts(AdFormat format) const;
    // The format on screen: a full-screen ad, or a loaded banner strip.
    bool showing(AdFormat format) const;
    bool consentFormShowing() const;
    int consentFormsShown() const;
    int consentUpdates() const;
    bool initialized() const;
    // The keywords and unit id of the last request of the format.
    const AdRequest& lastRequest(AdFormat format) const;
    const std::string& lastUnitId(AdFormat format) const;
    // Seconds left on the full-screen countdown (0 when none is running).
    float countdownLeft() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

}  // namespace ah
