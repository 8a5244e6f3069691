/*
 * Ties ad providers to the game: a process-wide table maps names to provider factories, and a
 * world's ad system owns the one provider in use. The provider's answers pass through the delivery
 * function that setProvider installs, which either queues them for the main thread or runs them on
 * the spot. Once a frame, routines() hands the provider the frame's time.
 */
#include "platform/services/ads.h"

#include "platform/services/main_thread.h"
#include "platform/services/test_ads.h"

namespace ah {

std::string AdError::text() const {
    // With message "No fill" and code 3, domain "ads" gives "No fill (code 3, ads)" and an empty
    // domain gives "No fill (code 3)".
    std::string t = message;
    t += " (code " + std::to_string(code);
    if (!domain.empty()) t += ", " + domain;
    t += ")";
    return t;
}

const char* adFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Banner: return "banner";
    }
    return "?";
}

bool parseAdFormat(const std::string& text, AdFormat& out) {
    // Matching against adFormatName keeps one spelling for both directions; "Banner" fails on its
    // capital, and a failure leaves `out` untouched.
    for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner})
        if (text == adFormatName(f)) {
            out = f;
            return true;
        }
    return false;
}

const char* consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "unknown";
        case ConsentStatus::NotRequired: return "not-required";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
    }
    return "?";
}

namespace {
std::map<std::string, AdProviderFactory>& factories() {
    // Built on the first call, so even a registration made during static initialization finds the
    // table ready.
    static std::map<std::string, AdProviderFactory> f{
        {"local", [](World& w) { return std::unique_ptr<AdProvider>(std::make_unique<LocalTestAds>(w)); }}};
    return f;
}
}  // namespace

// Registering a name again replaces its factory, "local" included.
void registerAdProvider(const std::string& name, AdProviderFactory factory) { factories()[name] = std::move(factory); }

std::unique_ptr<AdProvider> makeAdProvider(const std::string& name, World& world) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second(world);
}

std::vector<std::string> adProviderNames() {
    std::vector<std::string> out;
    for (auto& [n, f] : factories()) out.push_back(n);
    return out;
}

AdSystem::AdSystem(World& world) : m_world(world) { setProvider(std::make_unique<LocalTestAds>(world)); }

AdSystem::~AdSystem() = default;

void AdSystem::setProvider(std::unique_ptr<AdProvider> provider) {
    m_provider = std::move(provider);
    MainThreadQueue::Poster post = mainThread(m_world).poster();
    // The flag is read at each delivery, so switching it also affects a provider already
    // installed.
    m_provider->setDelivery([this, post](std::function<void()> work) {
        if (m_onMainThread) post(std::move(work));
        else work();
    });
}

LocalTestAds* AdSystem::local() { return dynamic_cast<LocalTestAds*>(m_provider.get()); }

AdRequest AdSystem::request() const {
    AdRequest r;
    if (!m_config.keyword.empty()) r.keywords.push_back(m_config.keyword);
    return r;
}

void AdSystem::routines() { m_provider->advance(m_world.time().frameDeltaTime); }

AdSystem& ads(World& world) {
    if (auto* s = world.system<AdSystem>()) return *s;
    mainThread(world);  // the queue runs before the ad system's phase
    return world.addSystem<AdSystem>(world);
}

}  // namespace ah
