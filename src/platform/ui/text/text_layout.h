// Lays out a block of UTF-8 text into positioned glyph quads: shaping across
// the font chain, word wrapping, alignment and optional best-fit shrinking.
// Coordinates are screen pixels with y down, relative to the top-left corner
// of the block's box. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text/font_library.h"
#include "platform/ui/text/glyph_atlas.h"

namespace ah::ui {

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
    float pixelSize = 24;      // em size in pixels, rounded to a whole pixel, [1, kMaxGlyphPixelSize]
    float boxWidth = 0;        // pixels; > 0 wraps lines to it and aligns within it, 0 = no box
    float boxHeight = 0;       // pixels; > 0 aligns vertically within it and bounds best fit
    bool wrap = true;          // with a box width: break at spaces, and between CJK characters
    float lineSpacing = 1.0f;  // multiple of the natural line height, > 0
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    // Shrink the size (whole pixels, not below minPixelSize) until the text
    // fits the box; never grows it.
    bool bestFit = false;
    float minPixelSize = 8;
    std::string language;      // BCP 47 hint for shaping, see ShapeOptions
};

struct GlyphQuad {
    Vec2 min;            // top-left, pixels
    Vec2 max;            // bottom-right, pixels
    Vec2 uvMin;          // normalised atlas coordinates of min, v down (row 0 at the top)
    Vec2 uvMax;
    std::uint16_t page = 0;
    std::uint32_t cluster = 0;  // byte offset in TextLayout::text
};

struct LayoutLine {
    std::size_t begin = 0, end = 0;  // byte range in TextLayout::text, without the break
    float x = 0;                     // left edge after alignment, pixels
    float baseline = 0;              // pixels from the box top
    float width = 0;                 // pixels, trailing spaces not counted
};

struct TextLayout {
    std::string text;               // sanitised input
    std::vector<GlyphQuad> quads;   // one per visible glyph; blank glyphs have none
    std::vector<LayoutLine> lines;
    Vec2 size;                      // measured extent of the text (not the box), pixels
    float pixelSize = 0;            // size used, after best fit
    bool fits = true;               // false when best fit reached its minimum without fitting
    std::uint32_t atlasGeneration = 0;  // UVs are valid while the atlas keeps this generation
    bool isStale(const GlyphAtlas& atlas) const { return atlas.generation() != atlasGeneration; }
};

// Shapes, wraps, aligns and rasterises (through the atlas) the text. Bad
// values in the style are clamped and logged; malformed UTF-8 is replaced.
TextLayout layoutText(const FontLibrary& fonts, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style);

// The same measurement without touching the atlas.
Vec2 measureText(const FontLibrary& fonts, std::string_view utf8, const TextStyle& style);

}  // namespace ah::ui
