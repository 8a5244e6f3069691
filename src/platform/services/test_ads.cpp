/*
 * Acts as an ad network inside the game: loads finish after a delay counted down in advance, ads
 * and the consent form are drawn as overlay canvases, and callbacks go out through the provider's
 * deliver function. The state sits in a shared Core, which ads, banners, forms and button
 * listeners hold weakly, so they do nothing once it is gone. A full-screen load queues a Pending
 * entry, advance runs it, and the callback receives an ad whose show fills Core::showing until
 * closeFullScreen empties it. Without calls to advance, loads and the countdown stand still.
 */
#include "platform/services/test_ads.h"

#include <cmath>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_pointer_screen.h"

namespace ah {

namespace {

// Size of the per-format arrays in Core, which are indexed by the enum's own value, so AdFormat
// must stay within 0 to 2.
constexpr int kFormats = 3;
// The rising sort orders put a full-screen ad over a banner, and the consent form over both.
constexpr int kBannerSort = 800;
constexpr int kFullScreenSort = 900;
constexpr int kConsentSort = 950;
// The test provider pays nothing, in the currency code reserved for tests.
const AdValue kTestValue{0, "XTS"};

int idx(AdFormat f) { return static_cast<int>(f); }

Entity& uiNode(World& w, const std::string& name, Entity* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
               Vec2 size) {
    Entity& e = w.createEntity(name, parent);
    auto& r = e.addComponent<UiRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return e;
}

UiImage& image(Entity& e, Color c, UiShape shape = UiShape::Rect, float radius = 16) {
    auto& i = e.addComponent<UiImage>();
    i.color = c;
    i.shape = static_cast<int>(shape);
    i.cornerRadius = radius;
    return i;
}

// With fill, the label stretches over its parent and box is added to the parent's size, so {-20,
// -10} leaves a margin. Without fill, the label is centred and box is its full size.
UiText& label(World& w, Entity& parent, const std::string& name, const std::string& text, int size, Color c,
              Vec2 pos = {0, 0}, Vec2 box = {0, 0}, bool fill = true) {
    Entity& e = fill ? uiNode(w, name, &parent, {0, 0}, {1, 1}, pos, box)
                     : uiNode(w, name, &parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
    auto& t = e.addComponent<UiText>();
    t.text = text;
    t.fontSize = size;
    t.color = c;
    t.bestFit = true;
    t.minSize = 12;
    return t;
}

// A root canvas above the game's, kept across scene loads.
Entity& overlayRoot(World& w, const std::string& name, int sortOrder) {
    Entity& root = w.createEntity(name);
    w.dontDestroyOnLoad(root);
    auto& c = root.addComponent<Canvas>();
    c.sortOrder = sortOrder;
    return root;
}

UiButton& button(World& w, Entity& parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
                 Color fill, Color ink, int fontSize = 40) {
    Entity& b = uiNode(w, name, &parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    image(b, fill, UiShape::RoundedRect, 20);
    label(w, b, "Label", text, fontSize, ink, {0, 0}, {-20, -10});
    return b.addComponent<UiButton>();
}

}  // namespace

struct LocalFullScreenAd;
struct LocalBanner;

struct LocalTestAds::Core : std::enable_shared_from_this<Core> {
    World& world;
    AdProvider::Delivery deliver;
    float loadDelay = 0.5f;
    float countdown = 5.0f;
    std::array<TestAdBehaviour, kFormats> behaviour{};
    std::array<Counts, kFormats> counts{};
    std::array<AdRequest, kFormats> lastRequest{};
    std::array<std::string, kFormats> lastUnit{};
    bool consentRequired = false;
    ConsentStatus consent = ConsentStatus::Unknown;
    bool consentUpdated = false;
    int consentUpdates = 0;
    int formsShown = 0;
    bool initialized = false;

    // A queued load or consent step. The time left shrinks in advance, which runs done once and
    // drops the entry.
    struct Pending {
        float left;
        std::function<void()> done;
    };
    std::vector<Pending> pending;

    // The full-screen ad on screen.
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        // Weak, so the overlay does not keep the ad alive. If the caller drops the ad, the overlay
        // stays up but its events have no receiver; the reward callback is held here and still
        // runs.
        std::weak_ptr<LocalFullScreenAd> ad;
        std::function<void()> onReward;
        float left = 0;
        // Set when the reward is granted. It stops the countdown, which keeps the reward from
        // being granted twice.
        bool rewarded = false;
        Handle<Entity> root;
        Handle<UiText> countdownText;
    };
    // One slot shared by rewarded and interstitial ads: while it is filled, a further show fails.
    std::optional<Showing> showing;

    struct Form {
        std::function<void(std::optional<AdError>)> onDismissed;
        Handle<Entity> root;
    };
    std::optional<Form> form;

    // Lets clickAd and showing find visible banners without owning them.
    std::vector<std::weak_ptr<LocalBanner>> banners;

    explicit Core(World& w) : world(w) {}

    // The delay is copied when the work is queued, so a later setLoadDelay does not affect loads
    // already waiting.
    void later(std::function<void()> done) { pending.push_back({loadDelay, std::move(done)}); }
    // Without a deliver function the work runs at once, inside the caller's own call.
    void send(std::function<void()> work) {
        if (deliver) deliver(std::move(work));
        else work();
    }

    void loadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                        AdProvider::FullScreenLoaded callback);
    void showFullScreen(const std::shared_ptr<LocalFullScreenAd>& ad, std::function<void()> onReward);
    void closeFullScreen();
    void updateCountdownText();
    void showForm(std::function<void(std::optional<AdError>)> onDismissed);
    void dismissForm(bool consent);
};

struct LocalFullScreenAd final : FullScreenAd, std::enable_shared_from_this<LocalFullScreenAd> {
    std::weak_ptr<LocalTestAds::Core> core;
    AdFormat kind;
    std::string unitId;
    int serial = 0;
    bool used = false;
    bool destroyed = false;

    AdFormat format() const override { return kind; }
    // True means this ad is still unspent. It does not promise a free screen: show can still fail
    // while another ad is up.
    bool canShowAd() const override { return !used && !destroyed && !core.expired(); }
    void show(std::function<void()> onRewardEarned) override {
        auto c = core.lock();
        if (!c || destroyed) return;
        if (used) {
            log::warn("test ads: this ", adFormatName(kind), " ad has already been shown");
            return;
        }
        // Marked before the attempt, so a show that fails also spends the ad and a new load is
        // needed.
        used = true;
        c->showFullScreen(shared_from_this(), std::move(onRewardEarned));
    }
    void destroy() override {
        destroyed = true;
        // Compares identities so that destroying an ad that is not on screen leaves the current
        // overlay alone.
        if (auto c = core.lock())
            if (c->showing && c->showing->ad.lock().get() == this) c->closeFullScreen();
    }
    std::string responseInfo() const override {
        return "{ provider: local test ads, format: " + std::string(adFormatName(kind)) + ", unit: " + unitId +
               ", response: " + std::to_string(serial) + " }";
    }
};

struct LocalBanner final : BannerView, std::enable_shared_from_this<LocalBanner> {
    std::weak_ptr<LocalTestAds::Core> core;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    Handle<Entity> strip;
    int serial = 0;
    bool destroyed = false;

    void loadAd(const AdRequest& request) override {
        auto c = core.lock();
        if (!c || destroyed) return;
        LocalTestAds::Counts& n = c->counts[idx(AdFormat::Banner)];
        ++n.loads;
        c->lastRequest[idx(AdFormat::Banner)] = request;
        c->lastUnit[idx(AdFormat::Banner)] = unitId;
        // The queued work holds the banner weakly: one dropped or destroyed during the delay gets
        // neither a strip nor a callback.
        std::weak_ptr<LocalBanner> self = shared_from_this();
        c->later([c, self] {
            auto b = self.lock();
            if (!b || b->destroyed) return;
            // The behaviour is read when the delay ends, not when the load was requested. A
            // missing unit id fails under either behaviour, and its message takes precedence.
            if (c->behaviour[idx(AdFormat::Banner)] == TestAdBehaviour::FailToLoad || b->unitId.empty()) {
                AdError e{3, "local test ads", b->unitId.empty() ? "No ad unit id." : "No fill."};
                c->send([b, e] {
                    if (b->onBannerAdLoadFailed) b->onBannerAdLoadFailed(e);
                });
                return;
            }
            ++c->counts[idx(AdFormat::Banner)].fills;
            // The serial is the running count of banner fills, shared by the banners: the third
            // fill reports response 3.
            b->serial = c->counts[idx(AdFormat::Banner)].fills;
            b->buildStrip(*c);
            ++c->counts[idx(AdFormat::Banner)].shows;
            c->send([b] {
                if (b->onBannerAdLoaded) b->onBannerAdLoaded();
                if (b->events.onAdImpressionRecorded) b->events.onAdImpressionRecorded();
                if (b->events.onAdPaid) b->events.onAdPaid(kTestValue);
            });
        });
    }
    void destroy() override {
        destroyed = true;
        if (auto c = core.lock()) strip.with([&c](Entity& e) { c->world.destroy(e); });
        strip.reset();
    }
    std::string responseInfo() const override {
        return "{ provider: local test ads, format: banner, unit: " + unitId + ", response: " +
               std::to_string(serial) + " }";
    }

    void buildStrip(LocalTestAds::Core& c) {
        // Loading again on a visible banner keeps its strip; the caller still counts a fill and a
        // show and sends the events.
        if (strip) return;
        World& w = c.world;
        Entity& root = overlayRoot(w, "TestAdBanner", kBannerSort);
        // The standard banner at a phone's density, in the 1920 x 1080 reference.
        Vec2 px{size.width * 2.75f, size.height * 2.75f};
        // Example: a 320 x 50 banner becomes 880 x 137.5. Anchored to the top edge, its centre
        // sits 68.75 below that edge, so the strip touches it; at the bottom the sign flips.
        bool top = position == AdPosition::Top;
        Entity& bar = uiNode(w, "Strip", &root, {0.5f, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f},
                             {0, top ? -px.y / 2 : px.y / 2}, px);
        image(bar, Color{0.1f, 0.55f, 0.6f, 1});
        Entity& badge = uiNode(w, "Badge", &bar, {0, 0.5f}, {0, 0.5f}, {60, 0}, {84, 52});
        image(badge, Color{0.98f, 0.8f, 0.2f, 1}, UiShape::RoundedRect, 8);
        label(w, badge, "Text", "AD", 30, Color{0.1f, 0.1f, 0.1f, 1}, {0, 0}, {-8, -4});
        label(w, bar, "Title", "Test banner ad", 46, Color{1, 1, 1, 1}, {20, 18}, {-220, -70});
        label(w, bar, "Info", std::to_string(size.width) + " x " + std::to_string(size.height) +
                                  " · local test provider",
              28, Color{0.85f, 0.95f, 0.95f, 1}, {20, -36}, {-220, -86});
        // The listener is stored in an entity of the world, so it takes weak references and does
        // not prolong the life of the banner or the core.
        std::weak_ptr<LocalBanner> self = shared_from_this();
        std::weak_ptr<LocalTestAds::Core> wc = c.shared_from_this();
        bar.addComponent<UiButton>().addListener([self, wc] {
            auto b = self.lock();
            auto core = wc.lock();
            if (b && core) core->send([b] {
                    if (b->events.onAdClicked) b->events.onAdClicked();
                });
        });
        // The handle also serves as the mark of a visible banner, which buildStrip, clickAd and
        // showing test.
        strip = Handle<Entity>(&root);
    }
};

void LocalTestAds::Core::loadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                                        AdProvider::FullScreenLoaded callback) {
    Counts& n = counts[idx(format)];
    ++n.loads;
    lastRequest[idx(format)] = request;
    lastUnit[idx(format)] = unitId;
    auto self = shared_from_this();
    // Behaviour is looked up when the delay ends, so a setBehaviour call made while the load waits
    // still decides its outcome.
    later([self, format, unitId, callback] {
        if (self->behaviour[idx(format)] == TestAdBehaviour::FailToLoad || unitId.empty()) {
            AdError e{3, "local test ads", unitId.empty() ? "No ad unit id." : "No fill."};
            self->send([callback, e] { callback(nullptr, e); });
            return;
        }
        auto ad = std::make_shared<LocalFullScreenAd>();
        ad->core = self;
        ad->kind = format;
        ad->unitId = unitId;
        ad->serial = ++self->counts[idx(format)].fills;
        // The core keeps no reference to a loaded ad. If the callback does not store the pointer,
        // the ad is freed after the call.
        self->send([callback, ad] { callback(ad, std::nullopt); });
    });
}

void LocalTestAds::Core::showFullScreen(const std::shared_ptr<LocalFullScreenAd>& ad, std::function<void()> onReward) {
    AdFormat format = ad->kind;
    // A set failure and an occupied screen take the same path: the ad already up stays untouched,
    // the failure is counted and the reward callback is dropped. If both apply, the message names
    // the occupied screen.
    if (behaviour[idx(format)] == TestAdBehaviour::FailToShow || showing) {
        ++counts[idx(format)].showFailures;
        AdError e{1, "local test ads",
                  showing ? "Another ad is already on screen." : "The ad could not be shown."};
        std::weak_ptr<LocalFullScreenAd> weak = ad;
        send([weak, e] {
            if (auto a = weak.lock())
                if (a->events.onAdFullScreenContentFailed) a->events.onAdFullScreenContentFailed(e);
        });
        return;
    }
    ++counts[idx(format)].shows;
    Showing s;
    s.format = format;
    s.ad = ad;
    s.onReward = std::move(onReward);
    // Copied at show time, so setCountdown changes the next ad shown and not this one.
    s.left = countdown;

    bool isRewarded = format == AdFormat::Rewarded;
    Entity& root = overlayRoot(world, isRewarded ? "TestAdRewarded" : "TestAdInterstitial", kFullScreenSort);
    Entity& back = uiNode(world, "Backdrop", &root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    image(back, Color{0.07f, 0.06f, 0.11f, 1});
    std::weak_ptr<Core> wc = weak_from_this();
    // The full-screen backdrop acts as the click area. The ad is looked up through showing at the
    // time of the click.
    back.addComponent<UiButton>().addListener([wc] {
        if (auto c = wc.lock())
            if (c->showing)
                if (auto a = c->showing->ad.lock())
                    c->send([a] {
                        if (a->events.onAdClicked) a->events.onAdClicked();
                    });
    });
    Entity& card = uiNode(world, "Card", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {1100, 620});
    image(card, isRewarded ? Color{0.96f, 0.72f, 0.18f, 1} : Color{0.35f, 0.62f, 0.95f, 1}, UiShape::RoundedRect, 40);
    Color ink{0.08f, 0.07f, 0.1f, 1};
    label(world, card, "Title", "TEST AD", 150, ink, {0, 160}, {1000, 180}, false);
    label(world, card, "Format", isRewarded ? "Rewarded video · local test provider"
                                            : "Interstitial · local test provider",
          46, ink, {0, 30}, {1000, 70}, false);
    s.countdownText = Handle<UiText>(&label(world, card, "Countdown", "", 64, ink, {0, -110}, {1000, 90}, false));
    label(world, card, "Hint", isRewarded ? "Closing before the countdown ends gives no reward."
                                          : "Close it at any time.",
          34, Color{0.15f, 0.13f, 0.18f, 1}, {0, -220}, {1000, 60}, false);
    Entity& close = uiNode(world, "Close", &root, {1, 1}, {1, 1}, {-80, -80}, {110, 110});
    image(close, Color{0.95f, 0.95f, 0.97f, 1}, UiShape::Circle);
    label(world, close, "X", "×", 80, ink, {0, 6}, {0, 0});
    UiButton& closeButton = close.addComponent<UiButton>();
    closeButton.addListener([wc] {
        if (auto c = wc.lock()) c->closeFullScreen();
    });
    // A locked cursor is freed while the ad is up; the keys and a pad reach its close control.
    auto& screen = root.addComponent<UiPointerScreen>();
    screen.first = {Handle<Entity>(&close)};
    screen.cancel = {Handle<UiButton>(&closeButton)};
    s.root = Handle<Entity>(&root);
    // Must come before updateCountdownText, which returns at once while showing is empty and would
    // leave the label, created without text, blank.
    showing = std::move(s);
    updateCountdownText();

    std::weak_ptr<LocalFullScreenAd> weak = ad;
    // Sent as one piece of work, so opened comes before impression and paid. An ad dropped before
    // delivery gets none of them.
    send([weak] {
        auto a = weak.lock();
        if (!a) return;
        if (a->events.onAdFullScreenContentOpened) a->events.onAdFullScreenContentOpened();
        if (a->events.onAdImpressionRecorded) a->events.onAdImpressionRecorded();
        if (a->events.onAdPaid) a->events.onAdPaid(kTestValue);
    });
}

void LocalTestAds::Core::updateCountdownText() {
    if (!showing) return;
    std::string t;
    // Rounds up, so 4.2 s left reads 5. The small offset absorbs float error: 4.00005 becomes
    // 3.99995 and reads 4, not 5. At zero, the ceiling of -0.0001 gives 0.
    int secs = static_cast<int>(std::ceil(showing->left - 1e-4f));
    if (showing->format == AdFormat::Rewarded)
        t = showing->rewarded ? "Reward earned - close the ad" : "Reward in " + std::to_string(secs) + " s";
    else
        t = secs > 0 ? "Ad ends in " + std::to_string(secs) + " s" : "Ad over - close it";
    showing->countdownText.with([&t](UiText& x) { x.setText(t); });
}

void LocalTestAds::Core::closeFullScreen() {
    if (!showing) return;
    // The state is moved out and the slot emptied before the close event is sent, so a handler
    // that shows the next ad finds the screen free. A reward not yet granted is lost here along
    // with its callback.
    Showing s = std::move(*showing);
    showing.reset();
    ++counts[idx(s.format)].closes;
    s.root.with([this](Entity& e) { world.destroy(e); });
    send([weak = s.ad] {
        if (auto a = weak.lock())
            if (a->events.onAdFullScreenContentClosed) a->events.onAdFullScreenContentClosed();
    });
}

void LocalTestAds::Core::showForm(std::function<void(std::optional<AdError>)> onDismissed) {
    // A second form is refused through its own callback; the one on screen stays and formsShown
    // does not change.
    if (form) {
        send([onDismissed] { onDismissed(AdError{2, "local test ads", "A consent form is already on screen."}); });
        return;
    }
    ++formsShown;
    Form f;
    f.onDismissed = std::move(onDismissed);
    Entity& root = overlayRoot(world, "TestAdConsentForm", kConsentSort);
    Entity& dim = uiNode(world, "Dim", &root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    image(dim, Color{0, 0, 0, 0.72f});
    Entity& panel = uiNode(world, "Panel", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1160, 700});
    image(panel, Color{0.97f, 0.97f, 0.95f, 1}, UiShape::RoundedRect, 36);
    Color ink{0.1f, 0.1f, 0.14f, 1};
    label(world, panel, "Title", "Your privacy choices", 64, ink, {0, 250}, {1060, 90}, false);
    label(world, panel, "Body",
          "This test form stands in for the ad network's consent form. The game and its ad partners would "
          "use device identifiers to show ads that suit you and to measure them. Your choice is kept on this "
          "device.",
          36, Color{0.2f, 0.2f, 0.26f, 1}, {0, 60}, {1040, 270}, false);
    std::weak_ptr<Core> wc = weak_from_this();
    UiButton& consentButton = button(world, panel, "Consent", "Consent", {250, -230}, {460, 120},
                                     Color{0.16f, 0.42f, 0.86f, 1}, Color{1, 1, 1, 1});
    consentButton.addListener([wc] {
        if (auto c = wc.lock()) c->dismissForm(true);
    });
    button(world, panel, "DoNotConsent", "Do not consent", {-250, -230}, {460, 120},
           Color{0.86f, 0.87f, 0.9f, 1}, ink)
        .addListener([wc] {
            if (auto c = wc.lock()) c->dismissForm(false);
        });
    // Gives the pointer screen the consent button as its first control. No cancel control is set,
    // so the form is left through one of its two buttons or answerConsent.
    root.addComponent<UiPointerScreen>().first = {Handle<Entity>(&consentButton.entity())};
    f.root = Handle<Entity>(&root);
    form = std::move(f);
}

// The parameter hides the member of the same name, hence the this-> below. The status becomes
// Obtained for both answers; which one was given goes to the log alone.
void LocalTestAds::Core::dismissForm(bool consent) {
    if (!form) return;
    // Emptying the slot before the callback goes out lets the callback open another form.
    Form f = std::move(*form);
    form.reset();
    f.root.with([this](Entity& e) { world.destroy(e); });
    // Either answer is a recorded choice.
    this->consent = ConsentStatus::Obtained;
    log::info("test ads: consent form answered (", consent ? "consent" : "no consent", ")");
    // nullopt means that the form closed without an error, not that consent was given.
    send([cb = f.onDismissed] { cb(std::nullopt); });
}

// Has no screen state of its own. show hands over to the core, so several loaded forms share the
// limit of one on screen.
struct LocalConsentForm final : ConsentForm {
    std::weak_ptr<LocalTestAds::Core> core;
    void show(std::function<void(std::optional<AdError>)> onDismissed) override {
        if (auto c = core.lock()) c->showForm(std::move(onDismissed));
    }
};

LocalTestAds::LocalTestAds(World& world) : m_core(std::make_shared<Core>(world)) {
    // The lambda keeps a bare this, so the destructor has to clear deliver before the provider
    // goes away.
    m_core->deliver = [this](std::function<void()> work) { deliver(std::move(work)); };
}

LocalTestAds::~LocalTestAds() {
    m_core->deliver = nullptr;
    // Loads still waiting hold the core (and what they load) in their
    // closures; ending with the provider frees them.
    m_core->pending.clear();
}

void LocalTestAds::initialize(std::function<void()> onComplete) {
    m_core->initialized = true;
    // Completion skips the load delay but still goes through deliver like the other callbacks.
    if (onComplete) m_core->send(std::move(onComplete));
}

void LocalTestAds::loadRewarded(const std::string& unitId, const AdRequest& request, FullScreenLoaded callback) {
    m_core->loadFullScreen(AdFormat::Rewarded, unitId, request, std::move(callback));
}

void LocalTestAds::loadInterstitial(const std::string& unitId, const AdRequest& request, FullScreenLoaded callback) {
    m_core->loadFullScreen(AdFormat::Interstitial, unitId, request, std::move(callback));
}

// Nothing is drawn until loadAd has filled. The caller must keep the returned pointer, since the
// core's list holds a weak one.
std::shared_ptr<BannerView> LocalTestAds::createBannerView(const std::string& unitId, AdSize size,
                                                           AdPosition position) {
    auto b = std::make_shared<LocalBanner>();
    b->core = m_core;
    b->unitId = unitId;
    b->size = size;
    b->position = position;
    m_core->banners.push_back(b);
    return b;
}

void LocalTestAds::requestConsentInfoUpdate(const ConsentRequestParameters& params, Completion callback) {
    ++m_core->consentUpdates;
    auto c = m_core;
    bool underAge = params.tagForUnderAgeOfConsent;
    c->later([c, callback, underAge] {
        c->consentUpdated = true;
        // An answer already obtained survives an update. Otherwise the status is Required if
        // consent is required and the user is not tagged under age; with both set it is
        // NotRequired. consentRequired is read when the delay ends, underAge when the request is
        // made.
        if (c->consent != ConsentStatus::Obtained)
            c->consent = c->consentRequired && !underAge ? ConsentStatus::Required : ConsentStatus::NotRequired;
        c->send([callback] { callback(std::nullopt); });
    });
}

// Depends on a finished update alone, so it is true even when the status came out as NotRequired.
bool LocalTestAds::isConsentFormAvailable() const { return m_core->consentUpdated; }

void LocalTestAds::loadConsentForm(FormLoaded callback) {
    auto c = m_core;
    c->later([c, callback] {
        auto f = std::make_shared<LocalConsentForm>();
        f->core = c;
        c->send([callback, f] { callback(f, std::nullopt); });
    });
}

ConsentStatus LocalTestAds::consentStatus() const { return m_core->consent; }

void LocalTestAds::advance(float dt) {
    Core& c = *m_core;
    if (!c.pending.empty()) {
        // Due work is gathered first and run after the loop, because a callback may queue another
        // load, and growing pending would invalidate the iterator.
        std::vector<std::function<void()>> due;
        for (auto it = c.pending.begin(); it != c.pending.end();) {
            it->left -= dt;
            // The tolerance catches float residue from repeated subtraction. A delay of 0 ends on
            // the next advance, even with dt 0, and not inside the call that queued it.
            if (it->left <= 1e-6f) {
                due.push_back(std::move(it->done));
                it = c.pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : due) d();
    }
    if (c.showing && !c.showing->rewarded) {
        // Limits the grant to the step that reaches zero. With 0.3 s left and dt 0.5, left is
        // clamped to 0, the reward is counted and rewarded is set; the next call skips this block.
        bool wasRunning = c.showing->left > 0;
        c.showing->left = std::max(0.0f, c.showing->left - dt);
        if (wasRunning && c.showing->left <= 1e-6f && c.showing->format == AdFormat::Rewarded) {
            c.showing->rewarded = true;
            ++c.counts[idx(AdFormat::Rewarded)].rewards;
            // The reward is counted even if show was given no callback. The ad stays up until it
            // is closed.
            if (auto cb = c.showing->onReward) c.send(std::move(cb));
        }
        c.updateCountdownText();
    }
}

void LocalTestAds::setBehaviour(AdFormat format, TestAdBehaviour b) { m_core->behaviour[idx(format)] = b; }
TestAdBehaviour LocalTestAds::behaviour(AdFormat format) const { return m_core->behaviour[idx(format)]; }
// Negative values are raised to 0, as in setCountdown.
void LocalTestAds::setLoadDelay(float seconds) { m_core->loadDelay = std::max(0.0f, seconds); }
void LocalTestAds::setCountdown(float seconds) { m_core->countdown = std::max(0.0f, seconds); }
void LocalTestAds::setConsentRequired(bool required) { m_core->consentRequired = required; }

// Does what the overlay's close button does, and also reports whether there was an ad to close.
bool LocalTestAds::closeAd() {
    if (!m_core->showing) return false;
    m_core->closeFullScreen();
    return true;
}

// Simulates a tap. A full-screen ad comes first because it covers the banners; otherwise the
// earliest created banner with a strip is clicked. False means nothing was on screen.
bool LocalTestAds::clickAd() {
    Core& c = *m_core;
    if (c.showing) {
        if (auto a = c.showing->ad.lock())
            c.send([a] {
                if (a->events.onAdClicked) a->events.onAdClicked();
            });
        return true;
    }
    for (auto& w : c.banners)
        if (auto b = w.lock())
            if (b->strip) {
                c.send([b] {
                    if (b->events.onAdClicked) b->events.onAdClicked();
                });
                return true;
            }
    return false;
}

// Takes the same path as the form's buttons; returns false if no form is up.
bool LocalTestAds::answerConsent(bool consent) {
    if (!m_core->form) return false;
    m_core->dismissForm(consent);
    return true;
}

const LocalTestAds::Counts& LocalTestAds::counts(AdFormat format) const { return m_core->counts[idx(format)]; }

bool LocalTestAds::showing(AdFormat format) const {
    // A banner counts as showing once its strip is built, so one that is created but still loading
    // does not.
    if (format == AdFormat::Banner) {
        for (auto& w : m_core->banners)
            if (auto b = w.lock())
                if (b->strip) return true;
        return false;
    }
    return m_core->showing && m_core->showing->format == format;
}

bool LocalTestAds::consentFormShowing() const { return m_core->form.has_value(); }
int LocalTestAds::consentFormsShown() const { return m_core->formsShown; }
int LocalTestAds::consentUpdates() const { return m_core->consentUpdates; }
bool LocalTestAds::initialized() const { return m_core->initialized; }
// Recorded when a load is requested, whether or not it fills. The reference points into the core,
// and the next load of the same format overwrites what it refers to.
const AdRequest& LocalTestAds::lastRequest(AdFormat format) const { return m_core->lastRequest[idx(format)]; }
const std::string& LocalTestAds::lastUnitId(AdFormat format) const { return m_core->lastUnit[idx(format)]; }
// Returns 0 both with no ad up and after the countdown has ended; showing tells the two apart.
float LocalTestAds::countdownLeft() const { return m_core->showing ? m_core->showing->left : 0.0f; }

}  // namespace ah
