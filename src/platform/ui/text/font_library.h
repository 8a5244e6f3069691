// Font faces for UI text: finds them (packaged directory first, fontconfig
// second), loads each once and keeps them in one fallback chain. The chain
// order is the load order; shaping picks, per cluster, the first face that has
// every code point of it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;
struct FT_FaceRec_;

namespace ah::ui {

using FaceId = std::uint16_t;

// What a face is in the chain for. Shaping uses it to pick the Chinese forms
// a line asks for; everything else only goes by coverage.
enum class FaceRole : std::uint8_t {
    Latin,               // Latin with accents, Cyrillic, Greek, digits
    Devanagari,
    ChineseSimplified,
    ChineseTraditional,
    Extra,
};

// Vertical metrics as fractions of the em: multiply by the pixel size.
struct FaceMetrics {
    float ascender = 0.8f;   // above the baseline, > 0
    float descender = -0.2f; // below the baseline, < 0
    float lineGap = 0.0f;    // >= 0
    float lineHeight() const { return ascender - descender + lineGap; }
};

struct FontLibraryConfig {
    // Directory holding packaged font files by their usual names
    // (NotoSans-Regular.ttf, NotoSansDevanagari-Regular.ttf,
    // NotoSansCJK-Regular.ttc). Searched first; empty means none. This is how
    // a build without fontconfig (Android) finds its fonts.
    std::string fontsDir;
    // Ask fontconfig for any default face not found in fontsDir.
    bool useFontconfig = true;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Appends the game's chain: Latin/Cyrillic, Devanagari, Chinese
    // Simplified (collection face 2), Chinese Traditional (face 3). A face
    // that cannot be found or lacks its script is logged and skipped.
    // Returns how many faces were added.
    int loadDefaultChain(const FontLibraryConfig& config = {});

    // Appends one face to the end of the chain. Fails (logged, empty result)
    // on a missing or unreadable file or a bad collection index. Adding the
    // same file and index twice returns the face already loaded.
    std::optional<FaceId> addFace(const std::string& path, int index, FaceRole role = FaceRole::Extra);
    // Same from bytes the library keeps (fonts read through an asset layer).
    std::optional<FaceId> addFaceFromMemory(std::vector<std::uint8_t> bytes, int index,
                                            FaceRole role, const std::string& name);

    int faceCount() const { return static_cast<int>(m_faces.size()); }
    // First face with that role, if any.
    std::optional<FaceId> findRole(FaceRole role) const;
    FaceRole role(FaceId face) const;
    // "file#index" for logs and tools.
    const std::string& name(FaceId face) const;
    FaceMetrics metrics(FaceId face) const;
    // Design units per em of the face (shaping output is in these units).
    int unitsPerEm(FaceId face) const;

    // Glyph id for the code point in that face, 0 when the face lacks it.
    std::uint32_t nominalGlyph(FaceId face, char32_t cp) const;
    bool hasGlyph(FaceId face, char32_t cp) const { return nominalGlyph(face, cp) != 0; }
    // First face in the chain with a glyph for cp.
    std::optional<FaceId> faceFor(char32_t cp) const;

    // Code points of the line that no face in the chain can draw, each once,
    // in order of first appearance. Controls ('\n'), format characters (ZWJ,
    // ZWNJ, soft hyphen) and variation selectors need no glyph and are never
    // reported. Malformed UTF-8 reports U+FFFD only if no face has it.
    std::vector<char32_t> missingCodepoints(std::string_view utf8) const;

    // For the shaper and the atlas; owned by the library.
    hb_font_t* hbFont(FaceId face) const;
    FT_FaceRec_* ftFace(FaceId face) const;

private:
    struct Face;
    struct Impl;
    std::optional<FaceId> addFaceFromBlob(void* blob, const std::string& path, int index,
                                          FaceRole role);
    const Face& face(FaceId id) const;

    std::unique_ptr<Impl> m_impl;
    std::vector<std::unique_ptr<Face>> m_faces;
};

// True for code points that are drawn with no glyph of their own.
bool needsNoGlyph(char32_t cp);

}  // namespace ah::ui
