// Shaping of one paragraph of UTF-8 text across the font chain: itemise into
// runs by script and by the face that covers each cluster, then shape each run
// with OpenType rules (reordering, conjuncts, marks, kerning). Output is in
// ems, so one shaping serves every pixel size. Line breaking is the layout's
// job: '\n' here is just a control character with no glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text/font_library.h"

namespace ah::ui {

struct ShapedGlyph {
    FaceId face = 0;
    std::uint32_t glyph = 0;   // glyph id in `face`; 0 is .notdef (the face had nothing)
    std::uint32_t cluster = 0; // byte offset in ShapedLine::text of the cluster's first code point
    float advance = 0;         // pen advance in ems, x to the right
    float offsetX = 0;         // in ems, from the pen position
    float offsetY = 0;         // in ems, y up
};

struct ShapedRun {
    FaceId face = 0;
    std::uint32_t script = 0;  // OpenType-style script tag, e.g. 'Deva', 'Hani', 'Zyyy' for common
    std::size_t begin = 0;     // byte range in ShapedLine::text
    std::size_t end = 0;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
};

struct ShapedLine {
    std::string text;                 // the input, malformed UTF-8 replaced by U+FFFD
    std::vector<ShapedGlyph> glyphs;  // in visual order (left to right)
    std::vector<ShapedRun> runs;
    float advance = 0;                // sum of advances, in ems

    bool hasNotdef() const;
    std::size_t clusterCount() const;
};

struct ShapeOptions {
    // BCP 47 tag of the line's language ("hi", "ru", "zh-Hant"), empty when
    // unknown. A traditional Chinese tag (zh-Hant, zh-TW, zh-HK) makes Han
    // characters prefer the traditional face; otherwise the simplified face
    // draws them, both kinds of characters included.
    std::string language;
};

ShapedLine shapeLine(const FontLibrary& fonts, std::string_view utf8, const ShapeOptions& options = {});

}  // namespace ah::ui
