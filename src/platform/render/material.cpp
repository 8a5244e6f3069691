/*
 * Stores keywords and colours in small vectors searched by exact name; the setters look before
 * they append, so a name is held at most once, and reading adds nothing.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace ah::render {

void Material::setKeyword(std::string_view keyword, bool enabled) {
    auto it = std::find(m_keywords.begin(), m_keywords.end(), keyword);
    if (enabled && it == m_keywords.end()) m_keywords.emplace_back(keyword);
    if (!enabled && it != m_keywords.end()) m_keywords.erase(it);
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return std::find(m_keywords.begin(), m_keywords.end(), keyword) != m_keywords.end();
}

void Material::setColor(std::string_view property, Color value) {
    for (auto& [k, v] : m_colors)
        if (k == property) {
            v = value;
            return;
        }
    m_colors.emplace_back(std::string(property), value);
}

bool Material::hasColor(std::string_view property) const {
    return std::any_of(m_colors.begin(), m_colors.end(), [&](const auto& kv) { return kv.first == property; });
}

Color Material::getColor(std::string_view property) const {
    for (const auto& [k, v] : m_colors)
        if (k == property) return v;
    // Other unset names, even unknown ones, read as opaque white; hasColor() tells that apart from
    // a stored white.
    if (property == kEmissionColorProperty) return {0, 0, 0, 1};
    return {1, 1, 1, 1};
}

// Switching the keyword off hides the stored emission colour without erasing it, so switching it
// on again restores the glow.
Color Material::emission() const {
    return isKeywordEnabled(kEmissionKeyword) ? getColor(kEmissionColorProperty) : Color{0, 0, 0, 1};
}

}  // namespace ah::render
