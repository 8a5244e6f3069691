#include "app/commands/commands.h"
#include "app/scenario.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/test_ads.h"

namespace ah {

namespace {

// Null means the failure has already been reported against the line, so a caller should just
// return and not call fail again.
LocalTestAds* localAds(ScenarioRunner& r, const ScenarioLine& l) {
    LocalTestAds* t = ads(r.world()).local();
    if (!t) r.fail(l, "the ad provider is not the local test provider");
    return t;
}

// Replaces the contents of the list instead of appending, and leaves it untouched when the word is
// unknown. "all" gives three formats, while a single format name gives a list of one.
bool formats(const std::string& word, std::vector<AdFormat>& out) {
    if (word == "all") {
        out = {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner};
        return true;
    }
    AdFormat f;
    if (!parseAdFormat(word, f)) return false;
    out = {f};
    return true;
}

// The value behind an `expect-service` key, or null when the key is unknown.
Json serviceValue(ScenarioRunner& r, const std::string& key, std::string& error) {
    World& w = r.world();
    auto dot = key.find('.');
    // Splits at the first dot only: "rewarded.loads" gives service "rewarded" and what "loads".
    // Without a dot the whole key is the service and what is empty, so a known service then ends
    // in its own list-of-keys error.
    std::string service = key.substr(0, dot), what = dot == std::string::npos ? "" : key.substr(dot + 1);
    AdFormat f;
    // Ad formats are tried first, since the format name itself is the service part of the key. The
    // other services are matched by literal name below.
    if (parseAdFormat(service, f)) {
        LocalTestAds* t = ads(w).local();
        if (!t) {
            error = "the ad provider is not the local test provider";
            return nullptr;
        }
        const LocalTestAds::Counts& c = t->counts(f);
        if (what == "loads") return c.loads;
        if (what == "fills") return c.fills;
        if (what == "shows") return c.shows;
        if (what == "showFailures") return c.showFailures;
        if (what == "closes") return c.closes;
        if (what == "rewards") return c.rewards;
        if (what == "showing") return t->showing(f);
        if (what == "keyword") {
            auto& k = t->lastRequest(f).keywords;
            // Only the first keyword of the last request is exposed. A request without keywords
            // reads as an empty string, not as an error, so a script can check for that.
            return k.empty() ? std::string() : k.front();
        }
        if (what == "unit") return t->lastUnitId(f);
        error = "ad keys: loads, fills, shows, showFailures, closes, rewards, showing, keyword, unit";
        return nullptr;
    }
    if (service == "consent") {
        LocalTestAds* t = ads(w).local();
        if (!t) {
            error = "the ad provider is not the local test provider";
            return nullptr;
        }
        if (what == "showing") return t->consentFormShowing();
        if (what == "forms") return t->consentFormsShown();
        if (what == "updates") return t->consentUpdates();
        // Compared as the status's name, so a script writes text here and not a number.
        if (what == "status") return consentStatusName(t->consentStatus());
        error = "consent keys: showing, forms, updates, status";
        return nullptr;
    }
    if (service == "attribution") {
        LocalAttribution* a = attribution(w).local();
        if (!a) {
            error = "the attribution provider is not the local one";
            return nullptr;
        }
        if (what == "connections") return a->connections();
        if (what == "keyWellFormed") return a->lastKeyWellFormed();
        error = "attribution keys: connections, keyWellFormed";
        return nullptr;
    }
    if (service == "analytics") {
        LocalAnalytics* a = analytics(w).local();
        if (!a) {
            error = "the analytics provider is not the local one";
            return nullptr;
        }
        if (what == "userId") return a->userId();
        if (what == "signUpMethod") return a->userProperty(analytics_names::kUserPropertySignUpMethod);
        if (what == "checks") return a->dependencyChecks();
        if (what == "collection") return a->collectionEnabled();
        error = "analytics keys: userId, signUpMethod, checks, collection";
        return nullptr;
    }
    // Reached when the part before the dot matches no ad format and none of the named services.
    error = "expect-service keys start with rewarded, interstitial, banner, consent, attribution or analytics";
    return nullptr;
}

}  // namespace

// `ads ...`: drives the local test-ad provider (docs/scenario-format.md);
// `expect-service KEY OP VALUE` reads what the services saw; `background on|off`
// sends the application to the background and back.
void registerAdCommands() {
    ScenarioRunner::addCommand(
        "ads", {1, 2, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                    // Read without a size check, so the command relies on being registered with at
                    // least one argument.
                    const std::string& what = l.args[0];
                    LocalTestAds* t = localAds(r, l);
                    if (!t) return true;
                    // Gives null when the second word was left out. Callers test the pointer
                    // before dereferencing it.
                    auto arg = [&]() -> const std::string* { return l.args.size() > 1 ? &l.args[1] : nullptr; };
                    if (what == "fill" || what == "fail-load" || what == "fail-show") {
                        std::vector<AdFormat> fs;
                        // The order matters: a missing word stops the test before it is
                        // dereferenced. On success fs holds the formats to change.
                        if (!arg() || !formats(*arg(), fs)) {
                            r.fail(l, "ads " + what + " takes rewarded, interstitial, banner or all");
                            return true;
                        }
                        // The outer test admits only three words, so the last branch can only be
                        // fail-show.
                        TestAdBehaviour b = what == "fill"        ? TestAdBehaviour::Fill
                                            : what == "fail-load" ? TestAdBehaviour::FailToLoad
                                                                  : TestAdBehaviour::FailToShow;
                        for (AdFormat f : fs) t->setBehaviour(f, b);
                        return true;
                    }
                    // Unlike the settings, these act on an ad that must be on screen now, so they
                    // record a pass or a fail.
                    if (what == "close" || what == "click") {
                        bool ok = what == "close" ? t->closeAd() : t->clickAd();
                        if (ok) r.pass();
                        else r.fail(l, "no ad on screen to " + what);
                        return true;
                    }
                    if (what == "consent" || what == "no-consent") {
                        if (t->answerConsent(what == "consent")) r.pass();
                        else r.fail(l, "no consent form on screen");
                        return true;
                    }
                    if (what == "consent-required") {
                        // Leaving the word out turns the requirement on. Only the exact word
                        // "true" also does so; any other word, such as "false" or "yes", turns it
                        // off.
                        bool on = !arg() || *arg() == "true";
                        t->setConsentRequired(on);
                        return true;
                    }
                    if (what == "load-delay" || what == "countdown") {
                        double s = 0;
                        Json v;
                        std::string err;
                        // Evaluated left to right: the word must exist, parse, and be a number
                        // before s is assigned inside the last test. Zero is accepted and -1 is
                        // refused, and past this block s holds the parsed seconds.
                        if (!arg() || !ScenarioRunner::parseValue(*arg(), v, err) || !v.is_number() ||
                            (s = v.get<double>()) < 0) {
                            r.fail(l, "ads " + what + " takes seconds");
                            return true;
                        }
                        if (what == "load-delay") t->setLoadDelay(static_cast<float>(s));
                        else t->setCountdown(static_cast<float>(s));
                        return true;
                    }
                    r.fail(l, "ads takes fill, fail-load, fail-show, close, click, consent, no-consent, "
                              "consent-required, load-delay or countdown");
                    return true;
                }, {}, false});
    ScenarioRunner::addCommand(
        "expect-service", {3, 3, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                               std::string err;
                               Json actual = serviceValue(r, l.args[0], err);
                               // The error text, not a null value, tells whether the lookup
                               // failed. It is still empty after this test, so the parse below can
                               // reuse it.
                               if (!err.empty()) {
                                   r.fail(l, err);
                                   return true;
                               }
                               Json expected;
                               if (!ScenarioRunner::parseValue(l.args[2], expected, err)) {
                                   r.fail(l, err);
                                   return true;
                               }
                               // The service's value goes on the left of the operator and the
                               // script's on the right, so "rewarded.loads > 2" asks whether loads
                               // exceed 2.
                               if (r.compare(actual, l.args[1], expected)) r.pass();
                               else r.fail(l, "expectation failed: " + l.args[0] + " is " + actual.dump());
                               return true;
                           }});
    ScenarioRunner::addCommand(
        "analytics-dependencies", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                                       // Sets the dependency status that the local analytics
                                       // provider will report. "unavailable" maps to the one
                                       // status UnavailableOther.
                                       LocalAnalytics* a = analytics(r.world()).local();
                                       if (!a) {
                                           r.fail(l, "the analytics provider is not the local one");
                                           return true;
                                       }
                                       if (l.args[0] == "available")
                                           a->setDependencyStatus(DependencyStatus::Available);
                                       else if (l.args[0] == "unavailable")
                                           a->setDependencyStatus(DependencyStatus::UnavailableOther);
                                       else r.fail(l, "analytics-dependencies takes available or unavailable");
                                       return true;
                                   }, {}, false});
    ScenarioRunner::addCommand(
        "background", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                           // Other words are rejected first, so the comparison below can treat
                           // anything that is not "on" as "off".
                           if (l.args[0] != "on" && l.args[0] != "off") {
                               r.fail(l, "background takes on or off");
                               return true;
                           }
                           r.world().setPaused(l.args[0] == "on");
                           return true;
                       }});
}

}  // namespace ah
