/*
 * Exercises the path from a UTF-8 string to drawable quads against real Noto fonts: choosing a
 * face per character, shaping into glyphs and clusters, wrapping and aligning lines, and packing
 * glyph bitmaps into atlas pages. The fixtures share one read-only font library per suite, while
 * each layout test has its own atlas, which layoutText fills and whose pages the quads' texture
 * coordinates refer to. A layout therefore has to be read together with the atlas it was made
 * with. The last tests build their own libraries to check how faces are found, rejected and
 * shared. Exact glyph counts depend on the installed fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/ui/text/font_library.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/text/shaper.h"
#include "platform/ui/text/text_layout.h"
#include "platform/ui/text/utf8.h"

namespace ah::ui {
namespace {

class TextTest : public ::testing::Test {
protected:
    // Runs once for TextTest and once more for LayoutTest, which inherits it, so the library is
    // loaded and freed per suite. Tests reach it only as const, so none can change the chain for
    // the next.
    static void SetUpTestSuite() {
        s_fonts = new FontLibrary();
        s_fonts->loadDefaultChain();
    }
    static void TearDownTestSuite() {
        delete s_fonts;
        s_fonts = nullptr;
    }
    // A fatal failure here skips the test body. That matters because roleFace dereferences the
    // result of findRole without a check, so a missing face has to stop the test first.
    void SetUp() override { ASSERT_EQ(fonts().faceCount(), 4) << "the Noto faces must be installed"; }

    static const FontLibrary& fonts() { return *s_fonts; }
    static FaceId roleFace(FaceRole role) { return *fonts().findRole(role); }
    // decodeUtf8 moves pos past the sequence it reads, which is what ends the loop. A three-byte
    // Devanagari letter thus counts as one.
    static std::size_t codepointCount(std::string_view s) {
        std::size_t n = 0, pos = 0;
        while (pos < s.size()) {
            decodeUtf8(s, pos);
            ++n;
        }
        return n;
    }

    static inline FontLibrary* s_fonts = nullptr;
};

// --- Shaping -----------------------------------------------------------------

TEST_F(TextTest, DevanagariClustersAndConjuncts) {
    struct Case {
        const char* text;
        std::size_t codepoints, glyphs, clusters;
    };
    // The first text has ten codepoints including the space, but its vowel signs and nasal mark
    // join their consonants, leaving four syllables and the space: 5 clusters.
    const Case cases[] = {
        {"पीली कुंजी", 10, 10, 5},
        {"क्ष", 3, 1, 1},  // ka + virama + ssa is one conjunct glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ShapedLine line = shapeLine(fonts(), c.text);
        EXPECT_EQ(codepointCount(c.text), c.codepoints);
        EXPECT_EQ(line.glyphs.size(), c.glyphs);
        EXPECT_EQ(line.clusterCount(), c.clusters);
        EXPECT_FALSE(line.hasNotdef());
    }
}

TEST_F(TextTest, DevanagariVowelSignIComesBeforeItsConsonant) {
    const FaceId deva = roleFace(FaceRole::Devanagari);
    const ShapedLine line = shapeLine(fonts(), "कि");
    ASSERT_EQ(line.glyphs.size(), 2u);
    // The sign is stored after the consonant but drawn to its left, so glyphs come in visual
    // order. Looking up the consonant's own glyph tells which of the two came first.
    const std::uint32_t ka = fonts().nominalGlyph(deva, U'क');
    EXPECT_NE(line.glyphs[0].glyph, ka);  // the sign (or a width variant of it)
    EXPECT_EQ(line.glyphs[1].glyph, ka);
    EXPECT_EQ(line.glyphs[0].face, deva);
    // Reordered glyphs share one cluster, so the pair still maps back to a single piece of the
    // source text.
    EXPECT_EQ(line.glyphs[0].cluster, line.glyphs[1].cluster);
}

TEST_F(TextTest, ChineseAndRussianLinesHaveNoMissingGlyphs) {
    // 單 and 菜單 are traditional forms, 语言 simplified: one line mixes both.
    const ShapedLine chinese = shapeLine(fonts(), "主菜單 语言 血 是");
    EXPECT_FALSE(chinese.hasNotdef());
    // Without a language option even the traditional characters stay in the simplified face; the
    // characters alone do not switch it. The "zh-Hant" option below does.
    for (const ShapedGlyph& g : chinese.glyphs) EXPECT_EQ(g.face, roleFace(FaceRole::ChineseSimplified));

    ShapeOptions traditional;
    traditional.language = "zh-Hant";
    const ShapedLine hant = shapeLine(fonts(), "主菜單 语言", traditional);
    EXPECT_FALSE(hant.hasNotdef());
    EXPECT_EQ(hant.glyphs.front().face, roleFace(FaceRole::ChineseTraditional));

    const ShapedLine russian = shapeLine(fonts(), "- Учитель ходит нормально, а так же бегает!");
    EXPECT_FALSE(russian.hasNotdef());
    // A single run means spaces, comma, hyphen and exclamation mark stayed in the same face as the
    // Cyrillic letters.
    ASSERT_EQ(russian.runs.size(), 1u);
    EXPECT_EQ(russian.runs[0].face, roleFace(FaceRole::Latin));
}

TEST_F(TextTest, LatinDigitsInAHindiLineUseTheLatinFace) {
    const std::string text = "स्तर 3 की कुंजी 12";
    const ShapedLine line = shapeLine(fonts(), text);
    EXPECT_FALSE(line.hasNotdef());
    for (const ShapedGlyph& g : line.glyphs) {
        // A cluster is the byte offset where its text starts. Here "3" is at byte 13, after four
        // three-byte codepoints and a space. Bytes of multi-byte characters are never ASCII, so
        // they cannot pass for a digit or space.
        const char first = text[g.cluster];
        if (first == ' ') continue;  // spaces may go either way
        const bool digit = first >= '0' && first <= '9';
        EXPECT_EQ(g.face, digit ? roleFace(FaceRole::Latin) : roleFace(FaceRole::Devanagari))
            << "cluster at byte " << g.cluster;
    }
}

TEST_F(TextTest, FallbackFollowsChainOrder) {
    // A chain with the Chinese face first: Latin letters it covers stay in it,
    // Devanagari it lacks moves on to the next face that has it.
    FontLibrary chain;
    // The second argument picks one face inside the .ttc collection, which holds several.
    const auto cjk = chain.addFace("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2,
                                   FaceRole::ChineseSimplified);
    const auto deva = chain.addFace("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0,
                                    FaceRole::Devanagari);
    ASSERT_TRUE(cjk && deva);
    const ShapedLine line = shapeLine(chain, "ab भाषा");
    EXPECT_FALSE(line.hasNotdef());
    // Exactly two runs: the space between the words joins a neighbour instead of forming a third.
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].face, *cjk);
    EXPECT_EQ(line.runs[1].face, *deva);
}

// --- Coverage ----------------------------------------------------------------

TEST_F(TextTest, EveryLanguageOfTheMenuTableIsCovered) {
    const char* lines[] = {
        "The teacher can't see you \n Complete quests without difficulty! \n Ads will be shown during the game",
        "语言", "玩", "主菜單", "血 是", "血 否",
        "भाषा", "खेल", "मुख्य मेन्यू", "खून हाँ", "कोई खून नहीं",
        "Idioma", "JUGAR", "Menú principal", "Sangre sí", "Sangre no",
        "Langue", "JOUER", "Menu principal", "du sang oui", "pas de sang",
        "Linguagem", "JOGAR", "Sangue sim", "Sangue não",
        "Язык", "ИГРАТЬ", "Главное Меню", "Кровь да", "Кровь нет",
        "- У вас 3 жизни \n - Учитель ходит нормально, а так же бегает! \n - Учитель вас слышит!",
        "Sprache", "SPIELEN", "Hauptmenü", "Blut ja", "Blut nein",
    };
    for (const char* line : lines) EXPECT_TRUE(fonts().missingCodepoints(line).empty()) << line;
}

TEST_F(TextTest, MissingCodepointsAreReportedOnce) {
    // U+E000 is private use, U+0378 unassigned; the line break needs no glyph.
    const auto missing = fonts().missingCodepoints("a\xEE\x80\x80 b\n\xCD\xB8\xEE\x80\x80");
    // The bytes EE 80 80 encode U+E000 and CD B8 encode U+0378. The result follows first
    // appearance, not numeric order, and the second U+E000 is dropped.
    EXPECT_EQ(missing, (std::vector<char32_t>{0xE000, 0x0378}));
}

// --- Layout ------------------------------------------------------------------

class LayoutTest : public TextTest {
protected:
    // A fresh atlas for each test, so quads and pages never depend on an earlier one. The suite's
    // setup has already created the library when this member is built.
    GlyphAtlas atlas{fonts()};
};

TEST_F(LayoutTest, LongEnglishLineWrapsAtSpacesInsideTheBox) {
    const std::string text =
        "You have 5 lives! The teacher walks slowly and almost does not hear you, but ads will be shown during the game";
    TextStyle style;
    style.pixelSize = 20;
    style.boxWidth = 200;
    const TextLayout layout = layoutText(fonts(), atlas, text, style);
    ASSERT_GE(layout.lines.size(), 3u);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const LayoutLine& line = layout.lines[i];
        EXPECT_LE(line.width, 200.0f);
        if (i > 0) {
            // The byte before a wrapped line is the space it broke at, so that space belongs to
            // neither the new line's text nor its start.
            EXPECT_EQ(text[line.begin - 1], ' ') << "line " << i << " starts mid-word";
        }
    }
    for (const GlyphQuad& q : layout.quads) {
        EXPECT_GE(q.min.x, -2.0f);  // a side bearing may overhang a pixel or two
        EXPECT_LE(q.max.x, 202.0f);
    }
    EXPECT_LE(layout.size.x, 200.0f);
    // Lines stack downwards by one line height each.
    EXPECT_GT(layout.lines[1].baseline, layout.lines[0].baseline + 15.0f);
}

TEST_F(LayoutTest, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    const std::string text = "你有3條命，老師走得很慢，老師幾乎聽不到你的聲音！";
    TextStyle style;
    style.pixelSize = 20;
    style.boxWidth = 100;
    const TextLayout layout = layoutText(fonts(), atlas, text, style);
    ASSERT_GE(layout.lines.size(), 3u);
    for (const LayoutLine& line : layout.lines) {
        EXPECT_LE(line.width, 100.0f);
        // Both punctuation marks take three bytes in UTF-8, hence the substring length. A line
        // starting with the one-byte "3" gives a cut-off string that simply matches neither.
        const std::string start = text.substr(line.begin, 3);
        EXPECT_NE(start, "，");
        EXPECT_NE(start, "！");
    }
}

TEST_F(LayoutTest, HorizontalAndVerticalAlignment) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    // The axes are independent, so three cases cover all six values. Two scripts in one text also
    // make the lines differ in face and width.
    const Case cases[] = {{HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom}};
    for (const Case& c : cases) {
        TextStyle style;
        style.pixelSize = 24;
        style.boxWidth = 400;
        style.boxHeight = 100;
        style.hAlign = c.h;
        style.vAlign = c.v;
        const TextLayout layout = layoutText(fonts(), atlas, "Главное Меню\nमुख्य मेन्यू", style);
        ASSERT_EQ(layout.lines.size(), 2u);
        for (const LayoutLine& line : layout.lines) {
            const float expected = c.h == HAlign::Left ? 0.0f
                                   : c.h == HAlign::Center ? (400.0f - line.width) / 2 : 400.0f - line.width;
            EXPECT_NEAR(line.x, expected, 0.51f);
        }
        // Seeded beyond the box so that the first quad replaces both. These are the edges of the
        // drawn glyphs, not of the line boxes, which is why the bounds below are loose.
        float top = 1e9f, bottom = -1e9f;
        for (const GlyphQuad& q : layout.quads) {
            top = std::min(top, q.min.y);
            bottom = std::max(bottom, q.max.y);
        }
        if (c.v == VAlign::Top) {
            EXPECT_LT(top, 15.0f);
        } else if (c.v == VAlign::Middle) {
            EXPECT_NEAR((top + bottom) / 2, 50.0f, 8.0f);
        } else {
            EXPECT_GT(bottom, 85.0f);
        }
        EXPECT_LE(bottom, 100.0f);
    }
}

TEST_F(LayoutTest, BestFitShrinksUntilTheTextFits) {
    const std::string text = "You have 1 life \n It's very dark around \n The teacher walks fast and runs very fast!";
    TextStyle style;
    style.pixelSize = 40;
    style.boxWidth = 220;
    style.boxHeight = 90;
    style.bestFit = true;
    const TextLayout shrunk = layoutText(fonts(), atlas, text, style);
    EXPECT_LT(shrunk.pixelSize, 40.0f);
    EXPECT_TRUE(shrunk.fits);
    EXPECT_LE(shrunk.size.y, 90.5f);
    // One pixel larger would not have fitted.
    style.pixelSize = shrunk.pixelSize + 1;
    // Switched off so that the measurement is taken at exactly the size given. Together with the
    // checks above, this shows that the chosen size is the largest that fits, in steps of one
    // pixel.
    style.bestFit = false;
    EXPECT_GT(measureText(fonts(), text, style).y, 90.5f);

    style.pixelSize = 12;
    style.bestFit = true;
    EXPECT_EQ(layoutText(fonts(), atlas, text, style).pixelSize, 12.0f);  // never grows
}

TEST_F(LayoutTest, QuadsSampleTheGlyphBitmaps) {
    TextStyle style;
    style.pixelSize = 32;
    const TextLayout layout = layoutText(fonts(), atlas, "क्ष 語 Я", style);
    // The three quads are the conjunct, which is a single glyph, the Chinese character and the
    // Cyrillic letter.
    ASSERT_EQ(layout.quads.size(), 3u);  // the spaces draw nothing
    EXPECT_FALSE(layout.isStale(atlas));
    for (const GlyphQuad& q : layout.quads) {
        const AtlasPage& page = atlas.page(q.page);
        // Texture coordinates are fractions of the page size, so multiplying by that size and
        // rounding recovers the texel. They hold only while the page keeps its size, so staleness
        // is checked first.
        const int x0 = static_cast<int>(std::lround(q.uvMin.x * page.width));
        const int y0 = static_cast<int>(std::lround(q.uvMin.y * page.height));
        const int w = static_cast<int>(q.max.x - q.min.x), h = static_cast<int>(q.max.y - q.min.y);
        EXPECT_NEAR((q.uvMax.x - q.uvMin.x) * page.width, w, 1e-3);
        // Counts texels above half coverage, at one byte per texel. Coordinates pointing at an
        // unused part of the page would find almost none, whereas a real glyph fills over a tenth
        // of its box.
        int ink = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) ink += page.pixels[static_cast<std::size_t>(y0 + y) * page.width + x0 + x] > 128;
        }
        EXPECT_GT(ink, w * h / 10) << "quad at cluster " << q.cluster << " samples an empty region";
    }
}

TEST_F(LayoutTest, BadInputIsRepairedNotFatal) {
    TextStyle style;
    style.pixelSize = std::nanf("");
    style.boxWidth = -5;
    style.lineSpacing = 0;
    const TextLayout layout = layoutText(fonts(), atlas, "ok\xFF\xC3", style);
    EXPECT_GE(layout.pixelSize, 1.0f);
    // 0xFF is never valid in UTF-8 and 0xC3 is a lead byte cut off by the end of the text. Each
    // becomes its own U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(layout.text, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
    // Empty text still has one line, so code that reads the first line needs no special case.
    EXPECT_EQ(layoutText(fonts(), atlas, "", TextStyle{}).lines.size(), 1u);

    FontLibrary empty;
    GlyphAtlas emptyAtlas(empty);
    EXPECT_TRUE(layoutText(empty, emptyAtlas, "text", TextStyle{}).quads.empty());
}

// --- Atlas -------------------------------------------------------------------

TEST_F(TextTest, AtlasPacksManyGlyphsWithoutOverlap) {
    // Small limits force both kinds of growth within 400 glyphs: the page grows from 128 towards
    // 256, then further pages open.
    GlyphAtlasConfig config;
    config.initialSize = 128;
    config.maxSize = 256;
    GlyphAtlas atlas(fonts(), config);
    const FaceId cjk = roleFace(FaceRole::ChineseSimplified);

    std::vector<AtlasGlyph> placed;
    std::uint32_t generation = atlas.generation();
    bool grew = false;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) {
        const std::uint32_t id = fonts().nominalGlyph(cjk, cp);
        // Glyph 0 means the face lacks the character; those would all be the same glyph and say
        // nothing about packing.
        if (id == 0) continue;
        // The modulo binds first, so sizes cycle through 16, 22 and 28 and the packer has to mix
        // heights.
        const AtlasGlyph& g = atlas.glyph({cjk, id, static_cast<std::uint16_t>(16 + cp % 3 * 6)});
        ASSERT_TRUE(g.valid);
        // Stored as a copy, so nothing relies on the returned reference while more glyphs go in.
        // Positions recorded before a growth are checked after it, so growing must not move a
        // glyph.
        placed.push_back(g);
        grew = grew || atlas.generation() != generation;
    }
    EXPECT_TRUE(grew);
    EXPECT_GE(atlas.pageCount(), 2);  // past the maximum size a new page opens

    std::vector<std::vector<std::uint8_t>> used;
    for (int p = 0; p < atlas.pageCount(); ++p) {
        used.emplace_back(static_cast<std::size_t>(atlas.page(p).width * atlas.page(p).height), 0);
    }
    for (const AtlasGlyph& g : placed) {
        const AtlasPage& page = atlas.page(g.page);
        ASSERT_LE(g.x + g.width, page.width);
        ASSERT_LE(g.y + g.height, page.height);
        for (int y = g.y; y < g.y + g.height; ++y) {
            for (int x = g.x; x < g.x + g.width; ++x) {
                // The post-increment marks the texel and returns its old count, so a second glyph
                // covering it reads 1 and fails.
                ASSERT_EQ(used[g.page][static_cast<std::size_t>(y * page.width + x)]++, 0)
                    << "overlap at page " << g.page << " (" << x << "," << y << ")";
            }
        }
    }

    // Until the renderer has taken them, every page is new.
    const auto first = atlas.takeDirty();
    EXPECT_EQ(first.size(), static_cast<std::size_t>(atlas.pageCount()));
    for (const DirtyRect& r : first) EXPECT_TRUE(r.resized);
    // Taking the list also clears it, so a second call without new glyphs returns nothing.
    EXPECT_TRUE(atlas.takeDirty().empty());
}

TEST_F(TextTest, AtlasReportsOnlyNewGlyphsAsDirty) {
    GlyphAtlas atlas(fonts());
    const FaceId latin = roleFace(FaceRole::Latin);
    const auto key = [&](char32_t cp) { return GlyphKey{latin, fonts().nominalGlyph(latin, cp), 30}; };
    atlas.glyph(key(U'A'));
    ASSERT_EQ(atlas.takeDirty().size(), 1u);  // the new page, whole

    atlas.glyph(key(U'A'));  // cached: nothing to upload
    EXPECT_EQ(atlas.glyphCount(), 1u);
    EXPECT_TRUE(atlas.takeDirty().empty());

    // Copied because the next call may insert another glyph and both positions are needed
    // afterwards.
    const AtlasGlyph b = atlas.glyph(key(U'B'));
    const AtlasGlyph c = atlas.glyph(key(U'C'));
    const auto dirty = atlas.takeDirty();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_FALSE(dirty[0].resized);
    // The two new glyphs are merged into one rectangle that is exactly their bounding box, without
    // the already uploaded A stretching it.
    EXPECT_EQ(dirty[0].x, std::min(b.x, c.x));
    EXPECT_EQ(dirty[0].y, std::min(b.y, c.y));
    EXPECT_EQ(dirty[0].x + dirty[0].width, std::max(b.x + b.width, c.x + c.width));
    EXPECT_EQ(dirty[0].y + dirty[0].height, std::max(b.y + b.height, c.y + c.height));
}

// --- Font discovery ----------------------------------------------------------

TEST(FontLibraryTest, PackagedFontsDirectoryWorksWithoutFontconfig) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("ah_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* f : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
                          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}) {
        std::filesystem::create_symlink(f, dir / std::filesystem::path(f).filename());
    }
    {
        FontLibrary fonts;
        FontLibraryConfig config;
        config.fontsDir = dir.string();
        config.useFontconfig = false;
        // Three files give four faces, because the Chinese collection supplies both the simplified
        // and the traditional one.
        EXPECT_EQ(fonts.loadDefaultChain(config), 4);
        // A face's name is its path followed by "#" and its index in the collection; here the
        // traditional face is number 3.
        EXPECT_EQ(fonts.name(*fonts.findRole(FaceRole::ChineseTraditional)),
                  (dir / "NotoSansCJK-Regular.ttc").string() + "#3");
        EXPECT_TRUE(fonts.missingCodepoints("主菜單 语言 मुख्य Главное").empty());
    }
    {
        FontLibrary none;
        FontLibraryConfig config;
        config.fontsDir = (dir / "absent").string();
        config.useFontconfig = false;
        // With fontconfig off and the directory absent there is nothing to fall back on. The
        // result is an empty chain, which then reports every codepoint of the text as missing.
        EXPECT_EQ(none.loadDefaultChain(config), 0);
        EXPECT_EQ(none.missingCodepoints("ab"), (std::vector<char32_t>{U'a', U'b'}));
    }
    // Removes the links themselves, not the fonts they point to. The libraries have gone out of
    // scope by now.
    std::filesystem::remove_all(dir);
}

TEST(FontLibraryTest, BadFilesAndIndexesAreRejected) {
    FontLibrary fonts;
    EXPECT_FALSE(fonts.addFace("/nonexistent/font.ttf", 0));
    EXPECT_FALSE(fonts.addFace("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 99));
    EXPECT_FALSE(fonts.addFaceFromMemory({'n', 'o', 't', 'a', 'f', 'o', 'n', 't'}, 0, FaceRole::Extra, "junk"));
    // A rejected file, index or memory block leaves no entry behind, so face ids start clean for
    // the valid font below.
    EXPECT_EQ(fonts.faceCount(), 0);
    const auto a = fonts.addFace("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0);
    const auto b = fonts.addFace("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0);
    ASSERT_TRUE(a && b);
    // Adding the same file and index again returns the existing id, so a face is not held twice.
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(fonts.faceCount(), 1);
}

}  // namespace
}  // namespace ah::ui
