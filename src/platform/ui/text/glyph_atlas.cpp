/*
 * Rasterises glyphs with FreeType on first request and packs them into square 8-bit coverage
 * pages. `glyph` caches a result per key, and `place` finds room on rows called shelves, first in
 * existing pages, then by growing the newest page, then in new pages. Growth keeps pixel
 * positions, so entries handed out earlier still point at their pixels. Each write widens the
 * page's dirty rectangle, which `takeDirty` hands over and clears for the upload.
 */
#include "platform/ui/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core/log.h"

namespace ah::ui {

namespace {

// Results run from 64 to 16384: 300 gives 512, and 20000 stops at 16384.
int roundUpPowerOfTwo(int v) {
    int p = 64;
    while (p < v && p < (1 << 14)) p <<= 1;
    return p;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const FontLibrary& fonts, const GlyphAtlasConfig& config) : m_fonts(fonts), m_config(config) {
    m_config.initialSize = roundUpPowerOfTwo(std::max(config.initialSize, 64));
    // The maximum is never below the initial size. As both are powers of two, doubling lands
    // exactly on the maximum.
    m_config.maxSize = std::max(roundUpPowerOfTwo(config.maxSize), m_config.initialSize);
    m_config.padding = std::clamp(config.padding, 0, 8);
    m_config.maxPages = std::max(config.maxPages, 1);
    m_config.maxPixelSize = std::clamp(config.maxPixelSize, 1, 0xFFFF);
    if (m_config.initialSize != config.initialSize || m_config.maxSize != config.maxSize) {
        log::warn("text: atlas sizes ", config.initialSize, "/", config.maxSize, " adjusted to ",
                  m_config.initialSize, "/", m_config.maxSize);
    }
}

const AtlasGlyph* GlyphAtlas::find(const GlyphKey& key) const {
    const auto it = m_glyphs.find(key);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

const AtlasGlyph& GlyphAtlas::glyph(const GlyphKey& key) {
    if (const auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    // The entry is stored before any work is done, so a glyph that fails stays cached without
    // `valid` being set. Later requests return it from the lookup above, with no new attempt and
    // no repeated warning.
    AtlasGlyph& out = m_glyphs[key];

    if (key.face >= m_fonts.faceCount()) {
        log::error("text: atlas asked for face ", key.face, " of ", m_fonts.faceCount());
        return out;
    }
    FT_Face ft = m_fonts.ftFace(key.face);
    // With a limit of 200, a request for 300 is rasterised at 200 but stays cached under its own
    // key.
    const unsigned size = static_cast<unsigned>(std::clamp<int>(key.pixelSize, 1, m_config.maxPixelSize));
    // Light hinting snaps only vertically, so bitmaps keep the unhinted
    // advances that shaping measured.
    if (FT_Set_Pixel_Sizes(ft, 0, size) != 0 ||
        FT_Load_Glyph(ft, key.glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        log::warn("text: cannot rasterise glyph ", key.glyph, " of ", m_fonts.name(key.face), " at ", size, " px");
        return out;
    }
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    // Glyphs without ink, such as a space, are valid but take up no room in a page.
    if (out.width == 0 || out.height == 0) {
        out.width = out.height = 0;
        out.valid = true;
        return out;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        log::warn("text: glyph ", key.glyph, " of ", m_fonts.name(key.face), " has an unsupported pixel mode");
        return out;
    }
    if (!place(out.width, out.height, out)) {
        // Reported once per atlas, as otherwise each further glyph would log it again.
        if (!m_reportedFull) {
            log::warn("text: glyph atlas is full (", m_pages.size(), " pages); further glyphs are not drawn");
            m_reportedFull = true;
        }
        return out;
    }

    // Fetched only after `place`, which may add a page or replace a pixel buffer.
    AtlasPage& page = m_pages[out.page].page;
    for (int row = 0; row < out.height; ++row) {
        // Source rows are `pitch` bytes apart, which can differ from the glyph's width.
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::uint8_t* dst = page.pixels.data() + static_cast<std::size_t>(out.y + row) * page.width + out.x;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, src, static_cast<std::size_t>(out.width));
        } else {
            // Mono bitmaps hold eight pixels per byte, leftmost in the highest bit: column 10 is
            // byte 1, mask 0x20. Set bits become full coverage.
            for (int col = 0; col < out.width; ++col) dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
        }
    }
    Page& p = m_pages[out.page];
    // An empty x range means nothing is pending, so the old y values are ignored and all four
    // edges replaced. Otherwise the rectangle grows to cover both: x 10 to 20 joined with 40 to 55
    // gives 10 to 55.
    if (p.dirtyX0 >= p.dirtyX1) {
        p.dirtyX0 = out.x; p.dirtyY0 = out.y;
        p.dirtyX1 = out.x + out.width; p.dirtyY1 = out.y + out.height;
    } else {
        p.dirtyX0 = std::min(p.dirtyX0, out.x);
        p.dirtyY0 = std::min(p.dirtyY0, out.y);
        p.dirtyX1 = std::max(p.dirtyX1, out.x + out.width);
        p.dirtyY1 = std::max(p.dirtyY1, out.y + out.height);
    }
    out.valid = true;
    return out;
}

bool GlyphAtlas::place(int width, int height, AtlasGlyph& out) {
    const int padded = 2 * m_config.padding;
    // Refuses a glyph that exceeds a full-size page with its padding before any page is grown or
    // added.
    if (width + padded > m_config.maxSize || height + padded > m_config.maxSize) return false;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (placeInPage(static_cast<std::uint16_t>(i), width, height, out)) return true;
    }
    // Only the newest page can still be below the maximum size.
    while (!m_pages.empty() && m_pages.back().page.width < m_config.maxSize) {
        growPage(m_pages.back());
        if (placeInPage(static_cast<std::uint16_t>(m_pages.size() - 1), width, height, out)) return true;
    }
    // Each new page is grown to the maximum before another is added, which keeps the rule that
    // only the newest can be smaller.
    while (static_cast<int>(m_pages.size()) < m_config.maxPages) {
        addPage();
        const auto index = static_cast<std::uint16_t>(m_pages.size() - 1);
        if (placeInPage(index, width, height, out)) return true;
        while (m_pages.back().page.width < m_config.maxSize) {
            growPage(m_pages.back());
            if (placeInPage(index, width, height, out)) return true;
        }
    }
    return false;
}

bool GlyphAtlas::placeInPage(std::uint16_t index, int width, int height, AtlasGlyph& out) {
    Page& p = m_pages[index];
    const int w = width + 2 * m_config.padding;
    const int h = height + 2 * m_config.padding;
    // Best fit by height among shelves with room, so short glyphs do not take
    // up tall shelves while a closer one exists.
    Shelf* best = nullptr;
    for (Shelf& shelf : p.shelves) {
        if (shelf.height >= h && shelf.cursorX + w <= p.page.width && (!best || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    // A much taller shelf wastes space; open a fitting one if the page has room.
    if ((!best || best->height > h + h / 2) && p.nextShelfY + h <= p.page.height) {
        p.shelves.push_back(Shelf{p.nextShelfY, h, 0});
        p.nextShelfY += h;
        best = &p.shelves.back();
    }
    if (!best) return false;
    out.page = index;
    // The stored position skips the padding, so it names the first glyph pixel, while the cursor
    // moves by the full padded width.
    out.x = best->cursorX + m_config.padding;
    out.y = best->y + m_config.padding;
    best->cursorX += w;
    return true;
}

// Rows are copied one by one because the stride changes: row 3 starts at byte 1536 in a 512 page
// and at 3072 in a 1024 page. Shelves stay as they are and gain room to the right, with new height
// below them.
void GlyphAtlas::growPage(Page& p) {
    const int oldWidth = p.page.width;
    const int oldHeight = p.page.height;
    const int size = std::min(oldWidth * 2, m_config.maxSize);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, 0);
    for (int row = 0; row < oldHeight; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * size,
                    p.page.pixels.data() + static_cast<std::size_t>(row) * oldWidth, static_cast<std::size_t>(oldWidth));
    }
    p.page.pixels = std::move(pixels);
    p.page.width = p.page.height = size;
    p.resized = true;
    // Pixel positions survive growth, but texture coordinates divided by the old page size do not;
    // this counter marks the change.
    ++m_generation;
}

void GlyphAtlas::addPage() {
    Page p;
    p.page.width = p.page.height = m_config.initialSize;
    p.page.pixels.assign(static_cast<std::size_t>(m_config.initialSize) * m_config.initialSize, 0);
    m_pages.push_back(std::move(p));
}

// Gives at most one rectangle per page and resets the page's state, so a second call with no new
// glyphs in between returns nothing.
std::vector<DirtyRect> GlyphAtlas::takeDirty() {
    std::vector<DirtyRect> rects;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        Page& p = m_pages[i];
        DirtyRect r;
        r.page = static_cast<std::uint16_t>(i);
        // A resized page is reported whole, which also covers any smaller dirty area in it.
        if (p.resized) {
            r.width = p.page.width;
            r.height = p.page.height;
            r.resized = true;
            rects.push_back(r);
        } else if (p.dirtyX0 < p.dirtyX1) {
            r.x = p.dirtyX0;
            r.y = p.dirtyY0;
            r.width = p.dirtyX1 - p.dirtyX0;
            r.height = p.dirtyY1 - p.dirtyY0;
            rects.push_back(r);
        }
        p.resized = false;
        // Equal x edges are enough to mark the rectangle empty, so the y edges can keep old
        // values.
        p.dirtyX0 = p.dirtyX1 = 0;
    }
    return rects;
}

}  // namespace ah::ui
