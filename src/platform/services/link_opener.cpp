/*
 * Finds configured links by name, checks that a URL has a scheme and no white space or control
 * characters, then records it and passes it to the installed opener. A named link takes the same
 * path as a direct one, because openNamed ends in open.
 */
#include "platform/services/link_opener.h"

#include <cctype>

#include "platform/core/log.h"

namespace ah {

std::string LinkSystem::link(std::string_view name) const {
    auto it = m_links.find(name);
    return it == m_links.end() ? std::string() : it->second;
}

bool LinkSystem::isPlainUrl(std::string_view url) {
    size_t colon = url.find(':');
    // The colon needs text on both sides: ":x" and "mailto:" both fail.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        // The cctype functions are undefined for negative char values, hence the cast.
        auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so UTF-8 text is accepted.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool LinkSystem::open(const std::string& url) {
    if (!isPlainUrl(url)) {
        log::warn("Link refused (not a plain URL): '", url, "'");
        return false;
    }
    log::info("Opening link ", url);
    m_opened.push_back(url);
    if (m_opener) m_opener(url);
    return true;
}

bool LinkSystem::openNamed(std::string_view name) {
    std::string url = link(name);
    if (url.empty()) {
        log::warn("No link configured for '", name, "'");
        return false;
    }
    return open(url);
}

LinkSystem& links(World& world) {
    if (auto* s = world.system<LinkSystem>()) return *s;
    return world.addSystem<LinkSystem>();
}

}  // namespace ah
