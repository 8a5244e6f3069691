/*
 * Applies a parsed services section to the world's ad, analytics, attribution and link systems.
 * For the three provider-backed services, texts are read into locals that start at defaults, the
 * provider is swapped if its name differs from the current one, and the remaining values are
 * stored. Problems are appended to the caller's list and the walk goes on, so one pass can report
 * several.
 */
#include "platform/services/services_config.h"

#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/link_opener.h"

namespace ah {

namespace {

using nlohmann::json;

// Keys starting with '$' are skipped at both levels, so notes in the configuration raise no
// unknown-key errors.
bool isComment(const std::string& key) { return !key.empty() && key[0] == '$'; }

// Reads the text members of `obj` named in `known`; anything else is an error.
bool readTexts(const json& obj, const std::string& where, const std::vector<std::pair<const char*, std::string*>>& known,
               std::vector<std::string>& errors) {
    if (!obj.is_object()) {
        errors.push_back(where + ": expected an object");
        return false;
    }
    for (auto& [key, value] : obj.items()) {
        if (isComment(key)) continue;
        std::string* target = nullptr;
        for (auto& [name, out] : known)
            if (key == name) target = out;
        if (!target) {
            std::string list;
            // Builds the list for the message from the table itself, for example "provider,
            // signUpMethod", so it stays in step with the accepted keys.
            for (auto& k : known) list += (list.empty() ? "" : ", ") + std::string(k.first);
            errors.push_back(where + "." + key + ": unknown key (known: " + list + ")");
            continue;
        }
        // A value of the wrong type leaves its target untouched, so the caller's default survives.
        if (!value.is_string()) {
            errors.push_back(where + "." + key + ": expected a text");
            continue;
        }
        *target = value.get<std::string>();
    }
    return true;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace

void applyServicesSection(World& world, const json& section, std::vector<std::string>& errors) {
    if (!section.is_object()) {
        errors.push_back("services: expected an object with ads, analytics, attribution and links");
        return;
    }
    for (auto& [key, value] : section.items()) {
        if (isComment(key)) continue;
        if (key == "ads") {
            // A key left out falls back to AdConfig's default, not to the value set earlier,
            // because the whole config is replaced below.
            AdConfig c;
            readTexts(value, "services.ads",
                      {{"provider", &c.provider},
                       {"rewardedUnitId", &c.rewardedUnitId},
                       {"interstitialUnitId", &c.interstitialUnitId},
                       {"bannerUnitId", &c.bannerUnitId},
                       {"keyword", &c.keyword}},
                      errors);
            AdSystem& a = ads(world);
            // A provider that already has the requested name stays in place, so applying a section
            // again does not discard its state.
            if (c.provider != a.provider().name()) {
                if (auto p = makeAdProvider(c.provider, world)) a.setProvider(std::move(p));
                else
                    errors.push_back("services.ads.provider: no ad provider named '" + c.provider +
                                     "' (known: " + joined(adProviderNames()) + ")");
            }
            a.config() = c;
        } else if (key == "analytics") {
            // Leaving out "provider" asks for "local", even if another service is installed at the
            // moment.
            std::string provider = "local", signUp;
            readTexts(value, "services.analytics", {{"provider", &provider}, {"signUpMethod", &signUp}}, errors);
            AnalyticsSystem& a = analytics(world);
            if (provider != a.service().name()) {
                if (auto p = makeAnalyticsProvider(provider)) a.setService(std::move(p));
                else errors.push_back("services.analytics.provider: no analytics provider named '" + provider + "'");
            }
            a.setSignUpMethod(signUp);
        } else if (key == "attribution") {
            std::string provider = "local", apiKey;
            readTexts(value, "services.attribution", {{"provider", &provider}, {"apiKey", &apiKey}}, errors);
            AttributionSystem& a = attribution(world);
            if (provider != a.service().name()) {
                if (auto p = makeAttributionProvider(provider)) a.setService(std::move(p));
                else
                    errors.push_back("services.attribution.provider: no attribution provider named '" + provider +
                                     "'");
            }
            // An empty key counts as not configured and raises no error. The message states the
            // expected form without quoting the key.
            if (!apiKey.empty() && !LocalAttribution::wellFormedKey(apiKey))
                errors.push_back("services.attribution.apiKey: expected 32 upper-case letters and digits");
            a.setApiKey(SecretText(apiKey));
        } else if (key == "links") {
            if (!value.is_object()) {
                errors.push_back("services.links: expected an object of name -> URL");
                continue;
            }
            for (auto& [name, url] : value.items()) {
                if (isComment(name)) continue;
                // The type test must come first, since get<std::string>() throws on a value that
                // is not text.
                if (!url.is_string() || !LinkSystem::isPlainUrl(url.get<std::string>())) {
                    errors.push_back("services.links." + name + ": expected a URL text (\"scheme:...\", no spaces)");
                    continue;
                }
                // Links are merged by name: those set earlier stay unless this section names them
                // again.
                links(world).setLink(name, url.get<std::string>());
            }
        } else {
            errors.push_back("services." + key + ": unknown key (known: ads, analytics, attribution, links)");
        }
    }
}

}  // namespace ah
