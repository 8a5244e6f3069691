/*
 * Turns one line of UTF-8 into positioned glyphs by cutting it into runs that HarfBuzz can shape
 * with a single face and script. shapeLine cleans the text, segment groups code points that must
 * share a face, chooseFaces picks a face for each group, and resolveScripts gives punctuation and
 * spaces the script of their neighbours. Those steps share one cluster vector and work in that
 * order, since runs are formed by comparing both the face and the resolved script. Byte offsets
 * refer to the cleaned text, not to the caller's input.
 */
#include "platform/ui/text/shaper.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <hb.h>

#include "platform/core/log.h"
#include "platform/ui/text/utf8.h"

namespace ah::ui {

namespace {

// HarfBuzz owns the default function table, so callers must not destroy it.
hb_unicode_funcs_t* unicode() { return hb_unicode_funcs_get_default(); }

// Spacing marks count too, so a Devanagari vowel sign that takes up its own width still stays with
// its consonant.
bool isMark(hb_unicode_general_category_t c) {
    return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Scripts that say nothing about which writing system the text belongs to; resolveScripts fills
// them in from the neighbours.
bool isNeutral(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool isHanLike(hb_script_t s) {
    return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA ||
           s == HB_SCRIPT_BOPOMOFO;
}

// Compares lower-cased prefixes, so longer tags such as "zh-Hant-HK" match as well. A bare "zh"
// does not.
bool prefersTraditional(const std::string& language) {
    std::string lower;
    for (char c : language) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("zh-hant", 0) == 0 || lower.rfind("zh-tw", 0) == 0 || lower.rfind("zh-hk", 0) == 0 ||
           lower.rfind("zh-mo", 0) == 0;
}

// A cluster for face choice: a base code point and the marks and joiners that
// must be drawn by the same face.
struct Cluster {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<char32_t> cps;
    hb_script_t script = HB_SCRIPT_COMMON;   // of the base
    hb_script_t resolved = HB_SCRIPT_COMMON; // neutral bases take a neighbour's
    // Not the same test as isNeutral(script): ASCII digits have a common script but are not marked
    // neutral here.
    bool neutral = false;                    // base is common punctuation/space (not a digit)
    std::optional<FaceId> face;
};

// Splits the text into adjoining clusters with no gaps, so the end of one is the begin of the
// next. Runs built from them therefore cover the whole text.
std::vector<Cluster> segment(std::string_view text) {
    std::vector<Cluster> clusters;
    std::size_t pos = 0;
    bool joinNext = false;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = decodeUtf8(text, pos);
        const auto category = hb_unicode_general_category(unicode(), cp);
        const bool joiner = cp == 0x200D || cp == 0x200C;
        // A mark or joiner that opens the text has nothing to attach to and starts a cluster of
        // its own. Variation selectors join the base they modify.
        const bool continues = !clusters.empty() &&
                               (joinNext || joiner || isMark(category) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
                                (cp >= 0xE0100 && cp <= 0xE01EF));
        // Set after the test above, so it acts on the next code point. A zero-width joiner
        // (U+200D) pulls its successor in: U+0915 U+094D U+200D U+0937 is one cluster, while
        // without the joiner U+0937 starts a second. U+200C attaches backwards only.
        joinNext = cp == 0x200D;
        if (continues) {
            clusters.back().end = pos;
            clusters.back().cps.push_back(cp);
            continue;
        }
        Cluster c;
        c.begin = start;
        c.end = pos;
        c.cps.push_back(cp);
        c.script = hb_unicode_script(unicode(), cp);
        // Matters for digits, whose script is common; ASCII letters are Latin and fail isNeutral
        // anyway.
        const bool asciiAlnum = cp < 0x80 && std::isalnum(static_cast<int>(cp));
        c.neutral = isNeutral(c.script) && !asciiAlnum;
        clusters.push_back(std::move(c));
    }
    return clusters;
}

// Code points that needsNoGlyph accepts are not held against a face; otherwise an invisible joiner
// could rule out the face that has the letters.
bool covers(const FontLibrary& fonts, FaceId face, const Cluster& c) {
    for (char32_t cp : c.cps) {
        if (!needsNoGlyph(cp) && !fonts.hasGlyph(face, cp)) return false;
    }
    return true;
}

// Tries the preferred face, then the chain in order, then any face with just the base. An empty
// result means that no face has even the base.
std::optional<FaceId> firstCovering(const FontLibrary& fonts, const Cluster& c, std::optional<FaceId> preferred) {
    if (preferred && covers(fonts, *preferred, c)) return preferred;
    for (int i = 0; i < fonts.faceCount(); ++i) {
        if (covers(fonts, static_cast<FaceId>(i), c)) return static_cast<FaceId>(i);
    }
    // No face has the whole cluster: let the base decide, marks may go missing.
    for (int i = 0; i < fonts.faceCount(); ++i) {
        if (fonts.hasGlyph(static_cast<FaceId>(i), c.cps.front())) return static_cast<FaceId>(i);
    }
    return std::nullopt;
}

void chooseFaces(const FontLibrary& fonts, std::vector<Cluster>& clusters, const ShapeOptions& options) {
    // Empty unless the language asks for traditional forms, in which case Han characters simply
    // follow the chain order.
    const std::optional<FaceId> traditional =
        prefersTraditional(options.language) ? fonts.findRole(FaceRole::ChineseTraditional) : std::nullopt;
    std::optional<FaceId> previous;
    for (Cluster& c : clusters) {
        // Spaces and punctuation stay in the face of the text around them, so a
        // Hindi or Chinese line is not cut into runs at every space. Digits and
        // Latin letters always go by the chain, which puts them in the Latin face.
        if (c.neutral && previous && covers(fonts, *previous, c)) {
            c.face = previous;
        } else {
            c.face = firstCovering(fonts, c, isHanLike(c.script) ? traditional : std::nullopt);
        }
        if (!c.face) c.face = previous;  // drawn as .notdef in the surrounding face
        previous = c.face;
    }
    // Neutral clusters that open the line follow the first real one instead.
    const auto firstReal = std::find_if(clusters.begin(), clusters.end(), [](const Cluster& c) { return !c.neutral; });
    // These clusters had no previous face and went by the chain above. For "(" before a Hindi
    // word, the bracket now moves to the Hindi face if that face has it. A line with no real
    // cluster keeps its chain choice.
    if (firstReal != clusters.end() && firstReal->face) {
        for (auto it = clusters.begin(); it != firstReal; ++it) {
            if (covers(fonts, *firstReal->face, *it)) it->face = firstReal->face;
        }
    }
    for (Cluster& c : clusters) {
        // Reached when nothing before the cluster had a face either. Face 0 exists because
        // shapeLine returns early on an empty chain, and this makes every face safe to dereference
        // there.
        if (!c.face) c.face = FaceId{0};
    }
}

// The forward pass hands each neutral the script before it; the backward pass fills those at the
// start. In "1 क" both the digit and the space end up Devanagari, while a line of neutrals alone
// stays common.
void resolveScripts(std::vector<Cluster>& clusters) {
    hb_script_t last = HB_SCRIPT_COMMON;
    for (Cluster& c : clusters) {
        if (!isNeutral(c.script)) last = c.script;
        c.resolved = isNeutral(c.script) ? last : c.script;
    }
    // Leading neutrals take the first real script after them.
    hb_script_t next = HB_SCRIPT_COMMON;
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
        if (!isNeutral(it->script)) next = it->script;
        if (isNeutral(it->resolved)) it->resolved = next;
    }
}

// The face's role outranks the caller's language, so a Chinese face is shaped with the tag that
// matches its own glyph forms. Script defaults apply only when the caller gave no language.
hb_language_t languageFor(const FontLibrary& fonts, FaceId face, hb_script_t script, const ShapeOptions& options) {
    switch (fonts.role(face)) {
        case FaceRole::ChineseSimplified: return hb_language_from_string("zh-Hans", -1);
        case FaceRole::ChineseTraditional: return hb_language_from_string("zh-Hant", -1);
        default: break;
    }
    if (!options.language.empty()) return hb_language_from_string(options.language.c_str(), -1);
    if (script == HB_SCRIPT_DEVANAGARI) return hb_language_from_string("hi", -1);
    if (script == HB_SCRIPT_CYRILLIC) return hb_language_from_string("ru", -1);
    return HB_LANGUAGE_INVALID;
}

}  // namespace

bool ShapedLine::hasNotdef() const {
    return std::any_of(glyphs.begin(), glyphs.end(), [](const ShapedGlyph& g) { return g.glyph == 0; });
}

std::size_t ShapedLine::clusterCount() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Glyphs of one cluster sit next to each other, so counting the changes of value is
        // enough: 0, 0, 3, 6, 6 gives 3.
        if (i == 0 || glyphs[i].cluster != glyphs[i - 1].cluster) ++count;
    }
    return count;
}

ShapedLine shapeLine(const FontLibrary& fonts, std::string_view utf8, const ShapeOptions& options) {
    ShapedLine line;
    std::size_t firstBad = std::string_view::npos;
    line.text = sanitizeUtf8(utf8, &firstBad);
    if (firstBad != std::string_view::npos) {
        log::warn("text: malformed UTF-8 at byte ", firstBad, " of \"", line.text, "\"; replaced");
    }
    // The caller still gets the cleaned text, with no glyphs or runs and a zero advance.
    if (line.text.empty() || fonts.faceCount() == 0) return line;

    std::vector<Cluster> clusters = segment(line.text);
    chooseFaces(fonts, clusters, options);
    resolveScripts(clusters);

    hb_buffer_t* buffer = hb_buffer_create();
    const std::string& text = line.text;
    std::size_t i = 0;
    while (i < clusters.size()) {
        std::size_t j = i + 1;
        // Comparing resolved scripts, not raw ones, keeps "a, b" in one run although the comma and
        // space are common.
        while (j < clusters.size() && clusters[j].face == clusters[i].face &&
               clusters[j].resolved == clusters[i].resolved) {
            ++j;
        }
        ShapedRun run;
        run.face = *clusters[i].face;
        run.begin = clusters[i].begin;
        run.end = clusters[j - 1].end;
        // A run of digits between Hindi words is shaped as plain text, not by
        // the script whose neighbourhood it sits in.
        hb_script_t script = HB_SCRIPT_COMMON;
        // Real clusters in a run share one script, since each resolves to its own, so the first
        // one found speaks for the run.
        for (std::size_t k = i; k < j; ++k) {
            if (!isNeutral(clusters[k].script)) {
                script = clusters[k].script;
                break;
            }
        }
        run.script = static_cast<std::uint32_t>(script);

        hb_buffer_clear_contents(buffer);
        // The whole text is passed with the run as a window into it. HarfBuzz can then see the
        // context on both sides, and cluster values come back as offsets into line.text rather
        // than into the run.
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(run.begin),
                           static_cast<int>(run.end - run.begin));
        hb_direction_t direction = hb_script_get_horizontal_direction(script);
        // HarfBuzz reports no direction for scripts that were written both ways.
        if (direction == HB_DIRECTION_INVALID) direction = HB_DIRECTION_LTR;
        hb_buffer_set_direction(buffer, direction);
        hb_buffer_set_script(buffer, script);
        // Uses the resolved script, so digits between Hindi words are shaped as common text but
        // still with the neighbours' language.
        hb_buffer_set_language(buffer, languageFor(fonts, run.face, clusters[i].resolved, options));
        unsigned flags = HB_BUFFER_FLAG_DEFAULT;
        // Only a run that touches the start or end of the text may be treated as its edge; an
        // inner run boundary is not one.
        if (run.begin == 0) flags |= HB_BUFFER_FLAG_BOT;
        if (run.end == text.size()) flags |= HB_BUFFER_FLAG_EOT;
        hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
        hb_shape(fonts.hbFont(run.face), buffer, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        // Dividing by units per em makes positions independent of size: 600 units in a 1000-unit
        // face is 0.6 em, or 30 px at 50 px.
        const float em = static_cast<float>(fonts.unitsPerEm(run.face));
        run.firstGlyph = line.glyphs.size();
        run.glyphCount = count;
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph glyph;
            glyph.face = run.face;
            // After hb_shape this field holds a glyph index, no longer a Unicode code point.
            glyph.glyph = infos[g].codepoint;
            glyph.cluster = infos[g].cluster;
            glyph.advance = static_cast<float>(positions[g].x_advance) / em;
            glyph.offsetX = static_cast<float>(positions[g].x_offset) / em;
            glyph.offsetY = static_cast<float>(positions[g].y_offset) / em;
            line.advance += glyph.advance;
            line.glyphs.push_back(glyph);
        }
        line.runs.push_back(run);
        i = j;
    }
    hb_buffer_destroy(buffer);
    return line;
}

}  // namespace ah::ui
