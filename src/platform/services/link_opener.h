// Opening a link (a store page, a web page) through the platform.
//
// A link is data: it is never passed to a shell or a command line. The
// default opener only logs and records the URL (headless runs and tests read
// `opened()`); a window build may install an opener that hands the URL to the
// platform's own URL service. Named links ("rateUs", "moreGames") are build
// configuration, given by a level's "links" section, never literals in code.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace ah {

class LinkSystem : public EngineSystem {
public:
    using Opener = std::function<void(const std::string& url)>;

    // Replaces the default (log and record) opener; an empty function restores it.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Sets a named link from configuration.
    void setLink(const std::string& name, std::string url) { m_links[name] = std::move(url); }
    // The configured link, or empty when none is set.
    std::string link(std::string_view name) const;

    // Opens `url`. Refused with a log line when it is not a plain URL
    // ("scheme:rest", no white space or control characters).
    bool open(const std::string& url);
    // Opens the named link; a missing name logs a line and opens nothing.
    bool openNamed(std::string_view name);

    // Every URL opened so far, in order.
    const std::vector<std::string>& opened() const { return m_opened; }

    static bool isPlainUrl(std::string_view url);

private:
    Opener m_opener;
    std::map<std::string, std::string, std::less<>> m_links;
    std::vector<std::string> m_opened;
};

// The world's link service, added on first use.
LinkSystem& links(World& world);
inline bool openLink(World& world, const std::string& url) { return links(world).open(url); }

}  // namespace ah
