/*
 * Breaks text into lines within a box and turns its glyphs into textured quads. prepare does the
 * work that does not depend on size: it cleans, splits at line breaks, shapes, and marks break
 * opportunities in ems. chooseSize then wraps and measures that result at one or more pixel sizes
 * without shaping again. layoutText places the chosen lines and fetches glyphs from the atlas,
 * leaving UVs until the end, while measureText stops at the size. Lines point into the prepared
 * paragraphs, so a Prepared must outlive what was measured from it.
 */
#include "platform/ui/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include <hb.h>

#include "platform/core/log.h"
#include "platform/ui/text/shaper.h"
#include "platform/ui/text/utf8.h"

namespace ah::ui {

namespace {

// U+2007 (figure space) is left out, and the no-break space U+00A0 is not listed, so neither
// offers a break or hangs at a line end.
bool isBreakingSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007);
}

// Characters between which lines may break without a space.
bool isCjk(char32_t cp) {
    // Ideographic punctuation and many full-width forms have a common script, so the script test
    // below would miss them.
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
    const hb_script_t s = hb_unicode_script(hb_unicode_funcs_get_default(), cp);
    return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA || s == HB_SCRIPT_BOPOMOFO;
}

// Closing punctuation stays with the character before it...
bool noBreakBefore(char32_t cp) {
    // This only vetoes breaks next to CJK text. After a space prepare allows the break before
    // consulting this list.
    static constexpr std::u32string_view kClosing = U",.!?;:)]}%，。、！？；：）」』】〉》〕〗…‥・ー々〻";
    return kClosing.find(cp) != std::u32string_view::npos;
}

// ...and opening punctuation with the one after it.
bool noBreakAfter(char32_t cp) {
    // A break before the bracket is still allowed: "中（文" may split after 中 but not after （.
    static constexpr std::u32string_view kOpening = U"([{（「『【〈《〔〖";
    return kOpening.find(cp) != std::u32string_view::npos;
}

// The smallest piece a line can be cut into: glyphs that share a HarfBuzz cluster value, so a
// ligature or conjunct is not split.
struct Cluster {
    std::size_t begin = 0;      // byte offset in the whole text
    std::size_t firstGlyph = 0; // in the paragraph's shaped glyphs
    std::size_t glyphCount = 0;
    float advance = 0;          // ems
    bool space = false;
    // Stays false for the paragraph's first cluster and for spaces.
    bool breakBefore = false;
};

// The byte range leaves out the line break and a carriage return before it. prefix has one entry
// more than clusters, so the width of any range is a single subtraction.
struct Paragraph {
    std::size_t begin = 0, end = 0;  // bytes in the whole text
    ShapedLine shaped;
    std::vector<Cluster> clusters;
    std::vector<float> prefix;       // prefix[k] = advance of clusters [0, k), ems
};

struct Line {
    // Points into Prepared::paragraphs, which must not be moved or resized while lines exist.
    const Paragraph* paragraph = nullptr;
    std::size_t first = 0, last = 0;  // cluster range [first, last)
    float width = 0;                  // pixels, trailing spaces trimmed
};

struct VMetrics {
    // These defaults remain only when the font chain is empty. The descender is negative, below
    // the baseline.
    float ascender = 0.8f, descender = -0.2f, lineHeight = 1.0f;  // ems
};

// Free of pixel sizes, which lets the best-fit search measure it repeatedly.
struct Prepared {
    std::string text;
    std::vector<Paragraph> paragraphs;
    VMetrics metrics;
};

Prepared prepare(const FontLibrary& fonts, std::string_view utf8, const TextStyle& style) {
    Prepared p;
    std::size_t firstBad = std::string_view::npos;
    p.text = sanitizeUtf8(utf8, &firstBad);
    if (firstBad != std::string_view::npos) {
        log::warn("text: malformed UTF-8 at byte ", firstBad, " of \"", p.text, "\"; replaced");
    }
    ShapeOptions options;
    options.language = style.language;

    std::size_t start = 0;
    // Runs once more than there are line breaks. Empty text gives one empty paragraph and "a\n"
    // gives two, so there is at least one paragraph, as measure relies on.
    while (true) {
        std::size_t end = p.text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = p.text.size();
        Paragraph para;
        para.begin = start;
        // The end > start test keeps end - 1 from wrapping when the text starts with a line break.
        para.end = (end > start && p.text[end - 1] == '\r') ? end - 1 : end;
        std::string body = p.text.substr(para.begin, para.end - para.begin);
        // A tab becomes one space, byte for byte, so offsets into body still match the text.
        std::replace(body.begin(), body.end(), '\t', ' ');
        para.shaped = shapeLine(fonts, body, options);

        const auto& glyphs = para.shaped.glyphs;
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            if (g == 0 || glyphs[g].cluster != glyphs[g - 1].cluster) {
                Cluster c;
                // Shaping counts bytes from the start of the paragraph; adding its begin makes the
                // offset one into the whole text.
                c.begin = para.begin + glyphs[g].cluster;
                c.firstGlyph = g;
                std::size_t pos = glyphs[g].cluster;
                c.space = isBreakingSpace(decodeUtf8(body, pos));
                para.clusters.push_back(c);
            }
            para.clusters.back().glyphCount++;
            para.clusters.back().advance += glyphs[g].advance;
        }
        for (std::size_t k = 1; k < para.clusters.size(); ++k) {
            Cluster& c = para.clusters[k];
            const Cluster& prev = para.clusters[k - 1];
            if (c.space) continue;  // spaces hang at the end of a line
            if (prev.space) {
                c.breakBefore = true;
                continue;
            }
            // decodeUtf8 advances the position it is given, so it works on a copy relative to
            // body.
            std::size_t pos = c.begin - para.begin;
            const char32_t here = decodeUtf8(body, pos);
            // The last code point of the previous cluster decides what it closes.
            std::size_t prevPos = prev.begin - para.begin;
            char32_t before = 0;
            while (prevPos < c.begin - para.begin) before = decodeUtf8(body, prevPos);
            // One CJK side is enough, so a line may break between 中 and a Latin letter. In "中。文"
            // the break before 。 is refused and the one after it allowed.
            c.breakBefore = (isCjk(here) || isCjk(before)) && !noBreakBefore(here) && !noBreakAfter(before);
        }
        // Advances of 0.5, 0.25 and 0.5 give 0, 0.5, 0.75, 1.25, so clusters [1, 3) are 1.25 - 0.5
        // = 0.75 em wide.
        para.prefix.assign(para.clusters.size() + 1, 0.0f);
        for (std::size_t k = 0; k < para.clusters.size(); ++k) {
            para.prefix[k + 1] = para.prefix[k] + para.clusters[k].advance;
        }
        p.paragraphs.push_back(std::move(para));
        if (last) break;
        // end is still the line break itself, even when para.end stopped before a carriage return.
        start = end + 1;
    }

    // One set of line metrics for the block, from every face it uses, so
    // lines keep an even rhythm and Devanagari marks have room in any line.
    bool any = false;
    float gap = 0;
    for (const Paragraph& para : p.paragraphs) {
        for (const ShapedRun& run : para.shaped.runs) {
            const FaceMetrics m = fonts.metrics(run.face);
            // The first face replaces the defaults instead of competing with them; otherwise a
            // face with an ascender under 0.8 would get too tall a line.
            if (!any) {
                p.metrics.ascender = m.ascender;
                p.metrics.descender = m.descender;
                gap = m.lineGap;
                any = true;
            } else {
                p.metrics.ascender = std::max(p.metrics.ascender, m.ascender);
                // Minimum, because descenders are negative: -0.35 reaches lower than -0.2.
                p.metrics.descender = std::min(p.metrics.descender, m.descender);
                gap = std::max(gap, m.lineGap);
            }
        }
    }
    // Text without runs, such as an empty string, takes the height of the first face in the chain.
    if (!any && fonts.faceCount() > 0) {
        const FaceMetrics m = fonts.metrics(0);
        p.metrics.ascender = m.ascender;
        p.metrics.descender = m.descender;
        gap = m.lineGap;
    }
    p.metrics.lineHeight = p.metrics.ascender - p.metrics.descender + gap;
    return p;
}

// A range of nothing but spaces shrinks to first and measures 0.
float trimmedWidth(const Paragraph& para, std::size_t first, std::size_t last) {
    while (last > first && para.clusters[last - 1].space) --last;
    return para.prefix[last] - para.prefix[first];
}

std::vector<Line> wrap(const Prepared& p, float px, float boxWidth) {
    std::vector<Line> lines;
    // Compared in pixels exactly as line widths are computed, so no line
    // reports a width past the box.
    const auto over = [&](const Paragraph& para, std::size_t first, std::size_t last) {
        return (para.prefix[last] - para.prefix[first]) * px > boxWidth;
    };
    for (const Paragraph& para : p.paragraphs) {
        const std::size_t n = para.clusters.size();
        std::size_t start = 0;
        std::size_t candidate = 0;  // 0 = none: a break before cluster 0 is never useful
        if (boxWidth > 0) {
            for (std::size_t i = 0; i < n; ++i) {
                if (i > start && para.clusters[i].breakBefore) candidate = i;
                // A space can pass the box edge without forcing a break; it hangs there and is
                // trimmed from the width.
                if (para.clusters[i].space) continue;
                if (i > start && over(para, start, i + 1)) {
                    // Break at the last opportunity; a word longer than the box
                    // is cut where it overflows.
                    const std::size_t end = candidate > start ? candidate : i;
                    lines.push_back({&para, start, end, trimmedWidth(para, start, end) * px});
                    start = end;
                    candidate = 0;
                    // What was carried over can still be too wide with cluster i added. In a 40 px
                    // box, "a", a space and "b" at 10 px each, then a 35 px cluster: the cut after
                    // the space leaves 45 px, so "b" gets its own line. A single cluster wider
                    // than the box is kept whole.
                    if (i > start && over(para, start, i + 1)) {
                        lines.push_back({&para, start, i, trimmedWidth(para, start, i) * px});
                        start = i;
                    }
                }
            }
        }
        // Takes the rest, or the whole paragraph when wrapping is off. An empty paragraph also
        // yields a line, so blank lines keep their height.
        lines.push_back({&para, start, n, trimmedWidth(para, start, n) * px});
    }
    return lines;
}

struct Measured {
    std::vector<Line> lines;
    Vec2 size;
};

Measured measure(const Prepared& p, float px, const TextStyle& style) {
    Measured m;
    // A width of 0 turns wrapping off inside wrap, while fitsBox still checks against the real
    // box.
    m.lines = wrap(p, px, style.wrap ? style.boxWidth : 0.0f);
    for (const Line& line : m.lines) m.size.x = std::max(m.size.x, line.width);
    const float advance = p.metrics.lineHeight * style.lineSpacing * px;
    // Line spacing counts only between lines. Three lines at 20 px with a line height of 1.5,
    // spacing 1 and an ascender-to-descender span of 1.2 give 2 * 30 + 24 = 84 px.
    m.size.y = static_cast<float>(m.lines.size() - 1) * advance + (p.metrics.ascender - p.metrics.descender) * px;
    return m;
}

// A box side of 0 is unlimited. The half pixel of slack lets 100.4 px of text fit a 100 px box.
bool fitsBox(const Measured& m, const TextStyle& style) {
    return (style.boxWidth <= 0 || m.size.x <= style.boxWidth + 0.5f) &&
           (style.boxHeight <= 0 || m.size.y <= style.boxHeight + 0.5f);
}

TextStyle sanitizeStyle(const TextStyle& in) {
    TextStyle s = in;
    const auto clampLogged = [](float v, float lo, float hi, const char* what) {
        if (!(v >= lo && v <= hi)) {  // also catches NaN
            // NaN is handled apart because std::clamp would hand it straight back.
            const float fixed = std::isnan(v) ? lo : std::clamp(v, lo, hi);
            log::warn("text: ", what, " ", v, " out of range, using ", fixed);
            return fixed;
        }
        return v;
    };
    // Sizes are made whole because the atlas keys glyphs by integer pixel size.
    s.pixelSize = std::round(clampLogged(in.pixelSize, 1, static_cast<float>(kMaxGlyphPixelSize), "pixel size"));
    s.minPixelSize = std::min(std::round(clampLogged(in.minPixelSize, 1, static_cast<float>(kMaxGlyphPixelSize),
                                                     "minimum pixel size")),
                              s.pixelSize);
    s.lineSpacing = clampLogged(in.lineSpacing, 0.05f, 20.0f, "line spacing");
    // Written as a negation so that NaN, like a negative value, becomes 0, meaning unlimited.
    if (!(in.boxWidth >= 0)) s.boxWidth = 0;
    if (!(in.boxHeight >= 0)) s.boxHeight = 0;
    return s;
}

// Best fit searches whole pixel sizes; wrapping makes the fit almost, not
// strictly, monotonic, so the result is checked, not assumed.
float chooseSize(const Prepared& p, const TextStyle& style, Measured& out, bool& fits) {
    float px = style.pixelSize;
    out = measure(p, px, style);
    fits = fitsBox(out, style);
    if (fits || !style.bestFit || (style.boxWidth <= 0 && style.boxHeight <= 0)) return px;
    int lo = static_cast<int>(style.minPixelSize);
    // px itself has just failed. When the minimum equals it, the range is empty and the loop does
    // not run.
    int hi = static_cast<int>(px) - 1;
    int best = -1;
    while (lo <= hi) {
        // With sizes 10 to 39 left and 29 the largest that fits, the probes are 24, 32, 28, 30,
        // 29.
        const int mid = (lo + hi) / 2;
        if (fitsBox(measure(p, static_cast<float>(mid), style), style)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // If no probe fits, the minimum size is used and fits comes out false, so the text overflows.
    px = static_cast<float>(best > 0 ? best : static_cast<int>(style.minPixelSize));
    // Measured again because the last probe need not have been the best one.
    out = measure(p, px, style);
    fits = fitsBox(out, style);
    return px;
}

}  // namespace

// Takes the same path as layoutText up to the size, so both report the same extent for the same
// input, but it needs no atlas and rasterises nothing.
Vec2 measureText(const FontLibrary& fonts, std::string_view utf8, const TextStyle& styleIn) {
    const TextStyle style = sanitizeStyle(styleIn);
    const Prepared p = prepare(fonts, utf8, style);
    Measured m;
    bool fits = true;
    chooseSize(p, style, m, fits);
    return m.size;
}

TextLayout layoutText(const FontLibrary& fonts, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& styleIn) {
    const TextStyle style = sanitizeStyle(styleIn);
    const Prepared p = prepare(fonts, utf8, style);
    TextLayout layout;
    layout.text = p.text;
    Measured m;
    const float px = chooseSize(p, style, m, layout.fits);
    layout.pixelSize = px;
    layout.size = m.size;

    // Without a box side, the block's own extent stands in, so short lines are aligned against the
    // widest one.
    const float boxW = style.boxWidth > 0 ? style.boxWidth : m.size.x;
    const float boxH = style.boxHeight > 0 ? style.boxHeight : m.size.y;
    float top = 0;
    if (style.vAlign == VAlign::Middle) top = (boxH - m.size.y) * 0.5f;
    if (style.vAlign == VAlign::Bottom) top = boxH - m.size.y;
    const float advance = p.metrics.lineHeight * style.lineSpacing * px;
    // Lossless: sanitizeStyle and chooseSize keep px whole and between 1 and kMaxGlyphPixelSize.
    const auto size = static_cast<std::uint16_t>(px);

    // Grows in step with layout.quads, so placed[i] is the atlas entry behind quads[i].
    std::vector<AtlasGlyph> placed;
    for (std::size_t li = 0; li < m.lines.size(); ++li) {
        const Line& line = m.lines[li];
        const Paragraph& para = *line.paragraph;
        LayoutLine out;
        out.width = line.width;
        out.begin = line.first < para.clusters.size() ? para.clusters[line.first].begin : para.end;
        // Ends where the next line's first cluster begins, so hanging spaces belong to this line's
        // byte range though not to its width.
        out.end = line.last < para.clusters.size() ? para.clusters[line.last].begin : para.end;
        float x = 0;
        if (style.hAlign == HAlign::Center) x = (boxW - line.width) * 0.5f;
        if (style.hAlign == HAlign::Right) x = boxW - line.width;
        // Whole-pixel origins keep glyph bitmaps sharp.
        out.x = std::round(x);
        // Rounded from the full sum, so errors do not pile up: an advance of 20.4 from 0 gives 0,
        // 20, 41.
        out.baseline = std::round(top + p.metrics.ascender * px + static_cast<float>(li) * advance);
        layout.lines.push_back(out);

        float pen = 0;
        for (std::size_t c = line.first; c < line.last; ++c) {
            const Cluster& cluster = para.clusters[c];
            for (std::size_t g = cluster.firstGlyph; g < cluster.firstGlyph + cluster.glyphCount; ++g) {
                const ShapedGlyph& sg = para.shaped.glyphs[g];
                // Copied, since the atlas reference lasts only until another glyph is added.
                const AtlasGlyph ag = atlas.glyph(GlyphKey{sg.face, sg.glyph, size});
                // Only the drawn position is rounded; pen stays exact in ems, so line length does
                // not drift.
                const float gx = std::round(out.x + (pen + sg.offsetX) * px);
                // Shaping offsets point up while layout y points down, hence the minus.
                const float gy = std::round(out.baseline - sg.offsetY * px);
                // Must come before the skip below, or spaces and glyphs that could not be placed
                // would take no room.
                pen += sg.advance;
                if (!ag.valid || ag.width == 0) continue;
                GlyphQuad q;
                q.min = {gx + static_cast<float>(ag.left), gy - static_cast<float>(ag.top)};
                q.max = {q.min.x + static_cast<float>(ag.width), q.min.y + static_cast<float>(ag.height)};
                q.page = ag.page;
                q.cluster = static_cast<std::uint32_t>(cluster.begin);
                layout.quads.push_back(q);
                placed.push_back(ag);
            }
        }
    }
    // UVs last: a page may have grown while this block's glyphs were added.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& ag = placed[i];
        const AtlasPage& page = atlas.page(ag.page);
        const float w = static_cast<float>(page.width);
        const float h = static_cast<float>(page.height);
        // A glyph at x = 256 has u = 0.5 in a 512 px page but 0.25 once the page is 1024 px wide,
        // so the page size is read only now.
        layout.quads[i].uvMin = {static_cast<float>(ag.x) / w, static_cast<float>(ag.y) / h};
        layout.quads[i].uvMax = {static_cast<float>(ag.x + ag.width) / w, static_cast<float>(ag.y + ag.height) / h};
    }
    // Read after the last atlas.glyph call, so it matches the page sizes used for the UVs above.
    layout.atlasGeneration = atlas.generation();
    return layout;
}

}  // namespace ah::ui
