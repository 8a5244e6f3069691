// Renders text to a greyscale PNG through the same shaping, layout and atlas
// the game uses, so output can be inspected by eye.
//   ah_render_text [--size PX] [--width PX] [--align left|center|right]
//                  [--lang TAG] [--fonts-dir DIR] [--atlas FILE] [--repeat N] OUT.png TEXT...
// --repeat lays every block out N more times with a warm atlas and prints the
// mean time per block (a rough figure; bench/ holds the real measurements).
// Each TEXT argument is one block, drawn below the previous one. "\n" inside
// an argument (backslash, n) is a line break.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/ui/text/font_library.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/text/shaper.h"
#include "platform/ui/text/text_layout.h"

using namespace ah::ui;

namespace {

// Only the pair backslash, n is rewritten: the four characters a, \, n, b come out as a, line
// break, b. Any other backslash, including one that ends the argument, is copied as it stands.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: ah_render_text [--size PX] [--width PX] [--align left|center|right] [--lang TAG]\n"
                 "                      [--fonts-dir DIR] [--atlas FILE] [--repeat N] OUT.png TEXT...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    TextStyle style;
    FontLibraryConfig fontConfig;
    std::string out;
    std::string atlasOut;
    std::vector<std::string> texts;
    int repeat = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option is recognised only when another argument follows it, so the ++i in these
        // branches stays inside argv.
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            style.pixelSize = std::strtof(argv[++i], nullptr);
        } else if (arg == "--width" && hasValue) {
            style.boxWidth = std::strtof(argv[++i], nullptr);
        } else if (arg == "--align" && hasValue) {
            const std::string a = argv[++i];
            // A value other than center or right means left.
            style.hAlign = a == "center" ? HAlign::Center : (a == "right" ? HAlign::Right : HAlign::Left);
        } else if (arg == "--lang" && hasValue) {
            style.language = argv[++i];
        } else if (arg == "--fonts-dir" && hasValue) {
            fontConfig.fontsDir = argv[++i];
        } else if (arg == "--repeat" && hasValue) {
            // atoi gives 0 for text that is not a number, which leaves the timing pass switched
            // off.
            repeat = std::atoi(argv[++i]);
        } else if (arg == "--atlas" && hasValue) {
            atlasOut = argv[++i];
        } else if (out.empty()) {
            // The first positional argument is the output path and later ones are text blocks;
            // options may stand between them.
            out = arg;
        } else {
            texts.push_back(unescape(arg));
        }
    }
    if (out.empty() || texts.empty()) return usage();

    FontLibrary fonts;
    const auto t0 = std::chrono::steady_clock::now();
    fonts.loadDefaultChain(fontConfig);
    const auto t1 = std::chrono::steady_clock::now();
    for (int f = 0; f < fonts.faceCount(); ++f) std::printf("face %d: %s\n", f, fonts.name(static_cast<FaceId>(f)).c_str());
    std::printf("font chain loaded in %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());

    GlyphAtlas atlas(fonts);
    std::vector<TextLayout> layouts;
    const int margin = 8;
    // Starts at the box width because lines are aligned against the box: a right-aligned line in a
    // 400 px box ends at x = 400 however short it is. A block wider than the box still widens the
    // image below.
    float width = style.boxWidth;
    float height = 0;
    for (const std::string& text : texts) {
        // This timing includes rasterising the glyphs that are new to the atlas, so it is reported
        // apart from the warm figure.
        const auto a = std::chrono::steady_clock::now();
        layouts.push_back(layoutText(fonts, atlas, text, style));
        const auto b = std::chrono::steady_clock::now();
        const TextLayout& l = layouts.back();
        std::printf("%zu lines, %zu quads, %.0f x %.0f px, first layout %.3f ms\n", l.lines.size(), l.quads.size(),
                    l.size.x, l.size.y, std::chrono::duration<double, std::milli>(b - a).count());
        // Shaped once more only to print the runs; the picture is drawn from the layouts. The
        // whole argument goes in as one line, so the byte ranges count from its start, not from
        // the start of a paragraph.
        const ShapedLine shaped = shapeLine(fonts, text, ShapeOptions{style.language});
        for (const ShapedRun& run : shaped.runs) {
            // The script tag packs four letters with the first in the highest byte, hence the
            // shifts by 24, 16, 8 and 0.
            std::printf("  run [%zu,%zu) face %u script %c%c%c%c glyphs %zu\n", run.begin, run.end, run.face,
                        static_cast<char>(run.script >> 24), static_cast<char>(run.script >> 16),
                        static_cast<char>(run.script >> 8), static_cast<char>(run.script), run.glyphCount);
        }
        width = std::max(width, l.size.x);
        height += l.size.y + static_cast<float>(margin);
    }
    // Growing the atlas for a later block moves the UVs of earlier ones.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        // layouts[i] was made from texts[i], so the index finds the source text again. The atlas
        // has already been asked for these glyphs, so this pass mainly refreshes UVs.
        if (layouts[i].isStale(atlas)) layouts[i] = layoutText(fonts, atlas, texts[i], style);
    }
    if (repeat > 0) {
        const auto a = std::chrono::steady_clock::now();
        std::size_t quads = 0;
        for (int r = 0; r < repeat; ++r) {
            for (const std::string& text : texts) quads += layoutText(fonts, atlas, text, style).quads.size();
        }
        const auto b = std::chrono::steady_clock::now();
        // The divisor is the number of layouts made: 100 repeats of 3 blocks is 300. It cannot be
        // zero, as repeat is positive here and an empty block list has already ended in usage().
        std::printf("warm layout: %.1f us per block (%zu quads total)\n",
                    std::chrono::duration<double, std::micro>(b - a).count() / (repeat * texts.size()), quads);
    }
    const int imageW = static_cast<int>(width) + 2 * margin;
    // height already holds one margin below each block; this adds the one above the first. Blocks
    // of 20 and 30 px give 28 + 38 + 8 = 74.
    const int imageH = static_cast<int>(height) + margin;
    std::vector<unsigned char> image(static_cast<std::size_t>(imageW) * imageH, 255);
    // Quads are relative to their own block, so y carries the top edge of the current block down
    // the image.
    float y = static_cast<float>(margin);
    for (const TextLayout& l : layouts) {
        for (const GlyphQuad& q : l.quads) {
            const AtlasPage& page = atlas.page(q.page);
            // Turns UVs back into page pixels. Adding a half before the cast rounds to nearest, so
            // a product that lands just under 37 still gives 37.
            const int sx0 = static_cast<int>(q.uvMin.x * static_cast<float>(page.width) + 0.5f);
            const int sy0 = static_cast<int>(q.uvMin.y * static_cast<float>(page.height) + 0.5f);
            const int w = static_cast<int>(q.max.x - q.min.x);
            const int h = static_cast<int>(q.max.y - q.min.y);
            for (int row = 0; row < h; ++row) {
                for (int col = 0; col < w; ++col) {
                    const int dx = static_cast<int>(q.min.x) + col + margin;
                    const int dy = static_cast<int>(q.min.y + y) + row;
                    // A bitmap may reach past its line's measured width, so pixels outside the
                    // image are skipped.
                    if (dx < 0 || dy < 0 || dx >= imageW || dy >= imageH) continue;
                    const int a = page.pixels[static_cast<std::size_t>(sy0 + row) * page.width + sx0 + col];
                    unsigned char& dst = image[static_cast<std::size_t>(dy) * imageW + dx];
                    // Coverage becomes ink on white: 255 gives black, 0 leaves the pixel alone.
                    // Taking the darker value keeps an overlapping glyph from erasing its
                    // neighbour.
                    dst = static_cast<unsigned char>(std::min<int>(dst, 255 - a));
                }
            }
        }
        y += l.size.y + static_cast<float>(margin);
    }
    if (!stbi_write_png(out.c_str(), imageW, imageH, 1, image.data(), imageW)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    // Only the first page is dumped, even when the atlas has opened more.
    if (!atlasOut.empty() && atlas.pageCount() > 0) {
        const AtlasPage& page = atlas.page(0);
        stbi_write_png(atlasOut.c_str(), page.width, page.height, 1, page.pixels.data(), page.width);
    }
    std::printf("wrote %s (%d x %d), atlas %d page(s), %zu glyphs\n", out.c_str(), imageW, imageH, atlas.pageCount(),
                atlas.glyphCount());
    return 0;
}
