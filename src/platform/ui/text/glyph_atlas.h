// Single-channel (alpha) glyph atlas. Glyphs are rasterised on first use at an
// integer pixel size and shelf-packed into pages. A full page doubles in both
// directions up to the maximum size; past that a new page opens. The renderer
// uploads the dirty rectangles it takes each frame. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/text/font_library.h"

namespace ah::ui {

// Largest pixel size text is drawn at; layout clamps to it.
constexpr int kMaxGlyphPixelSize = 512;

struct GlyphAtlasConfig {
    int initialSize = 512;  // pixels, width = height of a new page; power of two, >= 64
    int maxSize = 2048;     // pixels; a page grows up to this, then a new page opens
    int padding = 1;        // empty pixels around each glyph, so bilinear sampling never bleeds
    int maxPages = 8;       // past this, glyphs that do not fit are dropped (logged once)
    int maxPixelSize = kMaxGlyphPixelSize; // larger requests are clamped
};

struct GlyphKey {
    FaceId face = 0;
    std::uint32_t glyph = 0;
    std::uint16_t pixelSize = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        return (static_cast<std::size_t>(k.glyph) * 0x9E3779B1u) ^ (static_cast<std::size_t>(k.face) << 40) ^
               (static_cast<std::size_t>(k.pixelSize) << 24);
    }
};

// Where a rasterised glyph lives. Pixel rects are stable for the glyph's
// life; the page size, hence normalised UVs, changes when a page grows.
struct AtlasGlyph {
    std::uint16_t page = 0;
    int x = 0, y = 0;          // top-left of the bitmap in the page, pixels
    int width = 0, height = 0; // bitmap size; 0 x 0 for blank glyphs (space)
    int left = 0;              // bitmap's left edge right of the pen, pixels
    int top = 0;               // bitmap's top edge above the baseline, pixels
    bool valid = false;        // false when it could not be rasterised or placed
};

// Uploading rows in order puts row 0 at v = 0, which is what quad UVs assume:
// sample them as given, no flip. A dirty sub-rectangle starts at
// pixels[y * width + x] with a row stride of `width` (GL_UNPACK_ROW_LENGTH).
struct AtlasPage {
    int width = 0;   // power of two
    int height = 0;  // equal to width
    std::vector<std::uint8_t> pixels;  // width * height coverage (0 empty, 255 full), row 0 at the top
};

struct DirtyRect {
    std::uint16_t page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // The page was created or changed size: reallocate its texture from the
    // whole page (the rect then covers all of it).
    bool resized = false;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(const FontLibrary& fonts, const GlyphAtlasConfig& config = {});

    // Rasterises and places the glyph on first request; later requests are a
    // lookup. The reference stays valid until the next call that adds glyphs.
    const AtlasGlyph& glyph(const GlyphKey& key);
    // Lookup only; nullptr when the glyph was never requested.
    const AtlasGlyph* find(const GlyphKey& key) const;

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const AtlasPage& page(int index) const { return m_pages[static_cast<std::size_t>(index)].page; }
    // Bumped whenever a page grows: UVs computed before are stale and quads
    // must be laid out again.
    std::uint32_t generation() const { return m_generation; }
    std::size_t glyphCount() const { return m_glyphs.size(); }

    // Regions changed since the last call, at most one per page; clears them.
    std::vector<DirtyRect> takeDirty();

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int cursorX = 0;
    };
    struct Page {
        AtlasPage page;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        bool resized = true;
        int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;  // empty when x0 >= x1
    };

    bool place(int width, int height, AtlasGlyph& out);
    bool placeInPage(std::uint16_t index, int width, int height, AtlasGlyph& out);
    void growPage(Page& page);
    void addPage();

    const FontLibrary& m_fonts;
    GlyphAtlasConfig m_config;
    std::vector<Page> m_pages;
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> m_glyphs;
    std::uint32_t m_generation = 0;
    bool m_reportedFull = false;
};

}  // namespace ah::ui
