// A surface description: plain data read by the server when it draws.
//
// Gameplay addresses materials by property and keyword names, as authored
// content does: the colour "_Color" (base colour), "_EmissionColor", and the
// keyword "_EMISSION" which switches the emission term on. Names the shader
// does not know are kept (so they read back) and have no visual effect.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/handles.h"

namespace ah::render {

inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kEmissionColorProperty = "_EmissionColor";
inline constexpr std::string_view kEmissionKeyword = "_EMISSION";

class Material {
public:
    std::string name;               // for messages
    TextureId texture;              // empty = plain white
    Vec2 tiling{1, 1};              // texture repeats per UV unit
    Vec2 offset{0, 0};              // in UV units, applied after tiling
    float specular = 0.15f;         // [0, 1] strength of the highlight
    float shininess = 24.0f;        // Blinn exponent, [1, 256]
    bool doubleSided = false;       // draw back faces too (leaves, paper, glass panes)
    bool castsShadows = true;

    void setKeyword(std::string_view keyword, bool enabled);
    bool isKeywordEnabled(std::string_view keyword) const;

    void setColor(std::string_view property, Color value);
    // The value set for `property`, or `fallback` when it was never set.
    // "_Color" defaults to white and "_EmissionColor" to black.
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;

    Color baseColor() const { return getColor(kColorProperty); }
    // The emission added to the lit colour: black unless the keyword is on.
    Color emission() const;

private:
    std::vector<std::string> m_keywords;
    std::vector<std::pair<std::string, Color>> m_colors;
};

}  // namespace ah::render
