// Advertising: the operations the ad placements rely on, behind one provider
// interface, and the world's ad system that holds the provider and the build's
// ad configuration.
//
// A provider serves three formats (rewarded and interstitial full-screen ads,
// and a banner view) and the consent service. Everything it reports comes
// back through `deliver`: with events raised on the main thread (what every
// placement asks for at start) the work is queued for the next frame's UI
// event phase, whatever thread the provider answered on; otherwise it runs at
// once on the provider's thread.
//
// Plugging in a platform provider: derive from AdProvider, answer through
// deliver(), and register a factory under a name with registerAdProvider; the
// build's configuration ("services.ads.provider") picks it. The local test
// provider ("local") is registered by the engine itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace ah {

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    // The whole error as one text: message, code and domain.
    std::string text() const;
};

// A paid event's value, in micro units of the currency.
struct AdValue {
    int64_t value = 0;
    std::string currencyCode;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

enum class AdFormat { Rewarded = 0, Interstitial = 1, Banner = 2 };
const char* adFormatName(AdFormat f);
bool parseAdFormat(const std::string& text, AdFormat& out);

enum class AdPosition { Top = 0, Bottom = 1 };

struct AdSize {
    int width = 320;  // density-independent pixels
    int height = 50;
    static AdSize banner() { return {320, 50}; }
};

// Event callbacks a placement subscribes to; each is optional.
struct AdEvents {
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

// A loaded rewarded or interstitial ad. It shows once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    virtual bool canShowAd() const = 0;
    // `onRewardEarned` (rewarded ads) runs when the viewer has earned the reward.
    virtual void show(std::function<void()> onRewardEarned = {}) = 0;
    virtual void destroy() = 0;
    virtual std::string responseInfo() const = 0;
    AdEvents events;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void destroy() = 0;
    virtual std::string responseInfo() const = 0;
    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    AdEvents events;  // full-screen failure does not apply to banners
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* consentStatusName(ConsentStatus s);

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // `onDismissed` gets an error, or none when the viewer made a choice.
    virtual void show(std::function<void(std::optional<AdError>)> onDismissed) = 0;
};

class AdProvider {
public:
    using Delivery = std::function<void(std::function<void()>)>;
    using FullScreenLoaded = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    using FormLoaded = std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdError>)>;
    using Completion = std::function<void(std::optional<AdError>)>;

    virtual ~AdProvider() = default;
    virtual std::string name() const = 0;

    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual void loadRewarded(const std::string& unitId, const AdRequest& request, FullScreenLoaded callback) = 0;
    virtual void loadInterstitial(const std::string& unitId, const AdRequest& request, FullScreenLoaded callback) = 0;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;

    // Consent service.
    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& params, Completion callback) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual void loadConsentForm(FormLoaded callback) = 0;
    virtual ConsentStatus consentStatus() const = 0;

    // Simulated time, for providers that keep it (the local one); main thread.
    virtual void advance(float /*dt*/) {}

    // Set by the ad system when the provider is installed.
    void setDelivery(Delivery d) { m_delivery = std::move(d); }

protected:
    // Hands a callback back to the game (see the top of this file).
    void deliver(std::function<void()> work) const {
        if (m_delivery) m_delivery(std::move(work));
        else work();
    }

private:
    Delivery m_delivery;
};

// The build's ad settings (the "services" section of levels/app.json).
struct AdConfig {
    std::string provider = "local";
    std::string rewardedUnitId;
    std::string interstitialUnitId;
    std::string bannerUnitId;
    std::string keyword;  // the one targeting keyword every request carries
};

class LocalTestAds;

class AdSystem : public EngineSystem {
public:
    explicit AdSystem(World& world);
    ~AdSystem() override;

    AdProvider& provider() { return *m_provider; }
    void setProvider(std::unique_ptr<AdProvider> provider);
    // The local test provider, or null when another one is plugged in.
    LocalTestAds* local();

    AdConfig& config() { return m_config; }
    // A request with the configured keyword.
    AdRequest request() const;

    // Placements ask for this at start; off, callbacks run on the provider's thread.
    void setRaiseAdEventsOnMainThread(bool on) { m_onMainThread = on; }
    bool raiseAdEventsOnMainThread() const { return m_onMainThread; }

    void routines() override;

private:
    World& m_world;
    std::unique_ptr<AdProvider> m_provider;
    AdConfig m_config;
    bool m_onMainThread = false;
};

// The world's ad system (with the local provider), added on first use.
AdSystem& ads(World& world);

using AdProviderFactory = std::function<std::unique_ptr<AdProvider>(World&)>;
void registerAdProvider(const std::string& name, AdProviderFactory factory);
// Null when no provider has that name.
std::unique_ptr<AdProvider> makeAdProvider(const std::string& name, World& world);
std::vector<std::string> adProviderNames();

}  // namespace ah
