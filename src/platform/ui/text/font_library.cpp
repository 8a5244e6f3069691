/*
 * Loads font files into paired HarfBuzz and FreeType faces that read the same bytes, and answers
 * which face can draw a code point. Files and memory buffers both become blobs held in `Impl`, and
 * `addFaceFromBlob` turns a blob into an entry of `m_faces`. A `FaceId` is the position in that
 * vector, so the order of loading sets both the ids and the fallback order. Blobs are shared
 * between faces and have to outlive them, which fixes the order of the destructor.
 */
#include "platform/ui/text/font_library.h"

#include <cassert>
#include <filesystem>
#include <map>
#include <unordered_set>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "platform/core/log.h"
#include "platform/ui/text/utf8.h"

namespace ah::ui {

// One loaded face. It owns its `hb` and `ft` handles but has no destructor, so whoever removes a
// face must release both first, as the library's destructor and `loadDefaultChain` do.
struct FontLibrary::Face {
    // Together with `index` this identifies a face in `addFace`. For a font from memory it holds
    // the made-up blob key.
    std::string path;
    int index = 0;
    FaceRole role = FaceRole::Extra;
    std::string name;
    hb_font_t* hb = nullptr;
    FT_Face ft = nullptr;
    int upem = 1000;
    FaceMetrics metrics;
};

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    // One blob per file, shared by every face of a collection and by FreeType,
    // so a 19 MB collection is mapped once.
    std::map<std::string, hb_blob_t*> blobs;
    // Numbers the fonts added from memory so that two with the same name get different blob keys.
    int memoryFonts = 0;
};

namespace {

// One entry of the built-in chain: a packaged file to look for first, then fontconfig patterns to
// try.
struct DefaultFace {
    FaceRole role;
    const char* file;
    // Applies to the packaged file only; a fontconfig match brings its own index.
    int index;
    // Tried in order; the first match that has the probe code point wins.
    const char* patterns[2];
    // A character typical of the script, used to test whether a face really covers it.
    char32_t probe;
};

// The order matters because `faceFor` takes the first face with a glyph: a character found in both
// Chinese faces resolves to the Simplified one when both are loaded in this order.
constexpr DefaultFace kDefaultChain[] = {
    {FaceRole::Latin, "NotoSans-Regular.ttf", 0, {"Noto Sans:lang=ru", "sans-serif:lang=ru"}, U'Я'},
    {FaceRole::Devanagari, "NotoSansDevanagari-Regular.ttf", 0,
     {"Noto Sans Devanagari:lang=hi", "sans-serif:lang=hi"}, U'क'},
    {FaceRole::ChineseSimplified, "NotoSansCJK-Regular.ttc", 2,
     {"Noto Sans CJK SC:lang=zh-cn", "sans-serif:lang=zh-cn"}, U'语'},
    {FaceRole::ChineseTraditional, "NotoSansCJK-Regular.ttc", 3,
     {"Noto Sans CJK TC:lang=zh-tw", "sans-serif:lang=zh-tw"}, U'單'},
};

struct Match {
    std::string path;
    int index = 0;
};

// Asks fontconfig for the closest font to a pattern. Fontconfig may answer with a substitute that
// lacks the wanted script, so the caller has to probe the result.
std::optional<Match> fontconfigMatch(FcConfig* config, const char* pattern) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return std::nullopt;
    // Both substitutions have to be applied before `FcFontMatch`: the first applies the
    // configuration's rules, the second fills in defaults for what the pattern leaves open.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    if (!found) return std::nullopt;
    std::optional<Match> match;
    FcChar8* file = nullptr;
    int index = 0;
    // `file` points into `found`, so the path is copied into the match before `found` is
    // destroyed. A pattern without an index leaves it at 0.
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        match = Match{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(found);
    return match;
}

}  // namespace

// The selector ranges are tested by hand because Unicode classes them as marks, not as format
// characters. U+200D (ZWJ) is true through its format category, while a combining accent such as
// U+0301 is false and still needs a glyph.
bool needsNoGlyph(char32_t cp) {
    if (cp >= 0xFE00 && cp <= 0xFE0F) return true;    // variation selectors
    if (cp >= 0xE0100 && cp <= 0xE01EF) return true;  // supplementary selectors
    const auto category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(cp));
    return category == HB_UNICODE_GENERAL_CATEGORY_CONTROL ||
           category == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

FontLibrary::FontLibrary() : m_impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&m_impl->ft) != 0) {
        log::error("text: FreeType failed to initialise; no text will be drawn");
        // A null library makes later adds return empty and tells the destructor there is nothing
        // to shut down.
        m_impl->ft = nullptr;
    }
}

// Faces go first, then the blobs, since FreeType reads a memory face straight from the blob's
// bytes without a copy. The FreeType library closes last, after its faces have been released.
FontLibrary::~FontLibrary() {
    for (auto& f : m_faces) {
        hb_font_destroy(f->hb);
        if (f->ft) FT_Done_Face(f->ft);
    }
    m_faces.clear();
    for (auto& [path, blob] : m_impl->blobs) hb_blob_destroy(blob);
    if (m_impl->ft) FT_Done_FreeType(m_impl->ft);
}

int FontLibrary::loadDefaultChain(const FontLibraryConfig& config) {
    FcConfig* fc = nullptr;
    // The result is the growth of the chain, so an entry that resolves to a face already loaded
    // adds nothing to it.
    const int before = faceCount();
    for (const DefaultFace& entry : kDefaultChain) {
        std::optional<FaceId> added;
        if (!config.fontsDir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(config.fontsDir) / entry.file;
            std::error_code ec;
            // The `error_code` overload reports an unreadable directory as false instead of
            // throwing.
            if (std::filesystem::exists(candidate, ec)) {
                added = addFace(candidate.string(), entry.index, entry.role);
                // A packaged face without the probe character only causes a warning: it stays in
                // the chain, and fontconfig is not asked for this entry.
                if (added && !hasGlyph(*added, entry.probe)) {
                    log::warn("text: ", candidate.string(), " lacks U+", std::hex,
                              static_cast<std::uint32_t>(entry.probe), "; its script may not draw");
                }
            }
        }
        if (!added && config.useFontconfig) {
            // Loaded on first need and shared by the remaining entries, so a chain found wholly in
            // the fonts directory never starts fontconfig.
            if (!fc) fc = FcInitLoadConfigAndFonts();
            for (const char* pattern : entry.patterns) {
                if (!fc) break;
                const std::optional<Match> match = fontconfigMatch(fc, pattern);
                if (!match) continue;
                // `addFace` may return an older face. Comparing the count afterwards shows whether
                // this call really appended one.
                const int countBefore = faceCount();
                std::optional<FaceId> face = addFace(match->path, match->index, entry.role);
                if (face && hasGlyph(*face, entry.probe)) {
                    added = face;
                    break;
                }
                // A substitute without the script is useless here; drop it again
                // unless it was already in the chain for another role.
                if (face && faceCount() > countBefore) {
                    // The rejected face is the last one, so removing it leaves earlier ids
                    // unchanged. Its blob stays in the map, and a later match in the same file
                    // needs no second read.
                    hb_font_destroy(m_faces.back()->hb);
                    FT_Done_Face(m_faces.back()->ft);
                    m_faces.pop_back();
                }
            }
        }
        if (!added) {
            log::warn("text: no font found for ", entry.file, " (face ", entry.index,
                      "); its script falls back to other faces");
        }
    }
    if (fc) FcConfigDestroy(fc);
    return faceCount() - before;
}

std::optional<FaceId> FontLibrary::addFace(const std::string& path, int index, FaceRole role) {
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        // The face keeps the role it was first added with and `role` is ignored here. If both
        // Chinese entries matched the same file and index, `findRole` would find only the
        // Simplified role.
        if (m_faces[i]->path == path && m_faces[i]->index == index) return static_cast<FaceId>(i);
    }
    // `blob` refers to the map slot itself, so the assignment below stores the loaded file. On
    // failure the slot is erased to leave no null entry, and the reference must not be used after
    // that.
    hb_blob_t*& blob = m_impl->blobs[path];
    if (!blob) {
        hb_blob_t* loaded = hb_blob_create_from_file_or_fail(path.c_str());
        if (!loaded) {
            m_impl->blobs.erase(path);
            log::error("text: cannot read font file ", path);
            return std::nullopt;
        }
        blob = loaded;
    }
    return addFaceFromBlob(blob, path, index, role);
}

std::optional<FaceId> FontLibrary::addFaceFromMemory(std::vector<std::uint8_t> bytes, int index,
                                                     FaceRole role, const std::string& name) {
    // The bytes move to a heap vector that HarfBuzz deletes through the callback once the last
    // reference to the blob is gone. The blob points at them without copying.
    auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(owned->data()),
                                     static_cast<unsigned>(owned->size()), HB_MEMORY_MODE_READONLY,
                                     owned, [](void* p) { delete static_cast<std::vector<std::uint8_t>*>(p); });
    // The counter makes each key unique, as in "memory:0:name", so adding the same bytes twice
    // gives two separate faces.
    const std::string key = "memory:" + std::to_string(m_impl->memoryFonts++) + ":" + name;
    m_impl->blobs[key] = blob;
    return addFaceFromBlob(blob, key, index, role);
}

// The common last step for files and memory. The blob stays owned by the map whatever happens
// here, and `m_faces` changes only once every check has passed.
std::optional<FaceId> FontLibrary::addFaceFromBlob(void* blobPtr, const std::string& path, int index,
                                                   FaceRole role) {
    auto* blob = static_cast<hb_blob_t*>(blobPtr);
    const std::string name = path + "#" + std::to_string(index);
    // Keeps ids within 16 bits: the last face accepted gets id 65534.
    if (m_faces.size() >= 0xFFFF) {
        log::error("text: too many faces, ", name, " not added");
        return std::nullopt;
    }
    const unsigned available = hb_face_count(blob);
    // Checked before FreeType sees the index, because FreeType gives negative values a meaning of
    // their own. With four faces in a collection, 3 passes and 4 is refused.
    if (index < 0 || static_cast<unsigned>(index) >= available) {
        log::error("text: ", path, " has ", available, " faces, no face ", index);
        return std::nullopt;
    }
    if (!m_impl->ft) return std::nullopt;

    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(m_impl->ft, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length),
                           index, &ft) != 0) {
        log::error("text: FreeType cannot open ", name);
        return std::nullopt;
    }
    // A face made only of fixed-size bitmaps cannot be drawn at any requested pixel size.
    if (!FT_IS_SCALABLE(ft)) {
        log::error("text: ", name, " is not a scalable font");
        FT_Done_Face(ft);
        return std::nullopt;
    }

    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = index;
    face->role = role;
    face->name = name;
    face->ft = ft;
    face->upem = static_cast<int>(hb_face_get_upem(hbFace));
    face->hb = hb_font_create(hbFace);
    // The font holds its own reference to the face, so the local one is dropped here.
    hb_face_destroy(hbFace);
    // Shape in design units: the result scales linearly to any pixel size, so
    // one shaping serves every size best-fit tries.
    hb_font_set_scale(face->hb, face->upem, face->upem);

    hb_font_extents_t extents{};
    hb_font_get_h_extents(face->hb, &extents);
    // The extents are in design units because of the scale set above, so dividing by the em gives
    // fractions: 950 of 1000 becomes 0.95.
    const float em = static_cast<float>(face->upem);
    if (extents.ascender > 0) {
        face->metrics.ascender = static_cast<float>(extents.ascender) / em;
        // The clamps keep the signs that `lineHeight` relies on: descender at most 0, line gap at
        // least 0. Without a positive ascender, all three defaults of `FaceMetrics` remain.
        face->metrics.descender = static_cast<float>(std::min<hb_position_t>(extents.descender, 0)) / em;
        face->metrics.lineGap = static_cast<float>(std::max<hb_position_t>(extents.line_gap, 0)) / em;
    } else {
        log::warn("text: ", name, " has no usable vertical metrics; using defaults");
    }

    m_faces.push_back(std::move(face));
    return static_cast<FaceId>(m_faces.size() - 1);
}

// The accessors below go through here. The assert is gone in builds with `NDEBUG`, so callers must
// pass ids this library returned.
const FontLibrary::Face& FontLibrary::face(FaceId id) const {
    assert(id < m_faces.size());
    return *m_faces[id];
}

std::optional<FaceId> FontLibrary::findRole(FaceRole role) const {
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i]->role == role) return static_cast<FaceId>(i);
    }
    return std::nullopt;
}

FaceRole FontLibrary::role(FaceId id) const { return face(id).role; }
// Each face has its own allocation, so this reference survives growth of `m_faces`.
const std::string& FontLibrary::name(FaceId id) const { return face(id).name; }
FaceMetrics FontLibrary::metrics(FaceId id) const { return face(id).metrics; }
int FontLibrary::unitsPerEm(FaceId id) const { return face(id).upem; }
hb_font_t* FontLibrary::hbFont(FaceId id) const { return face(id).hb; }
FT_FaceRec_* FontLibrary::ftFace(FaceId id) const { return face(id).ft; }

// Glyph 0 is the font's "missing" glyph, so a failed lookup and an explicit 0 mean the same to
// `hasGlyph`.
std::uint32_t FontLibrary::nominalGlyph(FaceId id, char32_t cp) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(face(id).hb, static_cast<hb_codepoint_t>(cp), &glyph)) return 0;
    return glyph;
}

std::optional<FaceId> FontLibrary::faceFor(char32_t cp) const {
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (hasGlyph(static_cast<FaceId>(i), cp)) return static_cast<FaceId>(i);
    }
    return std::nullopt;
}

// The loop ends only if `decodeUtf8` moves `pos` forward on each call, malformed bytes included.
std::vector<char32_t> FontLibrary::missingCodepoints(std::string_view utf8) const {
    std::vector<char32_t> missing;
    std::unordered_set<char32_t> seen;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, pos);
        // Repeats are dropped before the search through the chain, so each distinct code point
        // costs at most one search.
        if (!seen.insert(cp).second || needsNoGlyph(cp)) continue;
        if (!faceFor(cp)) missing.push_back(cp);
    }
    return missing;
}

}  // namespace ah::ui
