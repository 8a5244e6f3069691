/*
 * Builds tileable RGBA8 surface images from a seed, and writes and reads such images as PNG files.
 * The randomness comes from one integer hash: rand01 scales it, valueNoise interpolates it over a
 * wrapping lattice, and fbm sums octaves of that noise. A pattern function maps a point (u, v) of
 * the tile to a colour; makeProceduralTexture calls the chosen one for each pixel and packs the
 * result into bytes. Nothing is kept between calls, so an image depends on the arguments alone.
 */
#include "platform/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace ah::render {

namespace {

// Unsigned arithmetic wraps by definition, so overflow and negative coordinates are well defined
// here. The shifts fold high bits into the low ones, which matters because rand01 keeps just the
// low 24.
uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Both 0 and 1 can come out. A float holds 24-bit integers exactly, so the conversion loses
// nothing.
float rand01(int x, int y, uint32_t seed) { return float(hash3(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }

int wrapi(int v, int period) {
    // The % operator truncates toward zero: -1 % 4 is -1, and adding the period gives 3.
    int r = v % period;
    return r < 0 ? r + period : r;
}

// Value noise on a lattice of `period` cells per tile, so it wraps at the tile edge.
float valueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Wrapping the corner indices closes the seam: with period 4 and x = 3.5 the right-hand corner
    // is 4, which wraps to 0, the corner the next tile starts from.
    auto at = [&](int i, int j) { return rand01(wrapi(i, period), wrapi(j, period), seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum in [0, 1]; u, v in [0, 1) over the tile.
float fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        // The period stays a whole number as it doubles, so each octave wraps at the tile edge by
        // itself. The seed offset gives each octave its own lattice values.
        sum += amp * valueNoise(u * float(period), v * float(period), period, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    // Dividing by the summed weights restores the [0, 1] range: four octaves weigh 0.5 + 0.25 +
    // 0.125 + 0.0625 = 0.9375. At least one octave is required, or this divides zero by zero.
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb mul(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Rgb wood(float u, float v, uint32_t seed) {
    // Planks along u, four per tile, each with its own tone and grain offset.
    int plank = int(v * 4);
    float pv = v * 4 - float(plank);
    float tone = rand01(plank, 7, seed);
    float grain = fbm(u, v, 2, 4, seed + uint32_t(plank));
    // The bands run across the plank through pv; grain bends them and tone shifts their phase, so
    // neighbouring planks do not line up.
    float rings = 0.5f + 0.5f * std::sin((pv * 6 + grain * 9 + tone * 20) * 2.0f);
    Rgb light{0.55f, 0.36f, 0.20f}, dark{0.30f, 0.17f, 0.08f};
    Rgb c = mix(dark, light, 0.35f + 0.45f * rings * (0.6f + 0.4f * tone));
    // This is 0 at both long edges of a plank and 1 from 4% inward, so the edges darken to 0.55 of
    // the plank's colour.
    float seam = smoothstep(0.0f, 0.04f, pv) * smoothstep(0.0f, 0.04f, 1 - pv);
    return mul(c, 0.55f + 0.45f * seam);
}

Rgb floorTiles(float u, float v, uint32_t seed) {
    // 4 x 4 checker of worn linoleum tiles with grout lines.
    int tx = int(u * 4), ty = int(v * 4);
    float fx = u * 4 - float(tx), fy = v * 4 - float(ty);
    bool odd = (tx + ty) & 1;
    Rgb a{0.62f, 0.60f, 0.55f}, b{0.28f, 0.30f, 0.32f};
    Rgb c = odd ? b : a;
    float dirt = fbm(u, v, 4, 5, seed);
    // The factor runs from 0.775 to 1.125. It may pass 1 because toByte clamps the final colour.
    c = mul(c, 0.8f + 0.3f * dirt + 0.05f * (rand01(tx, ty, seed) - 0.5f));
    float grout = smoothstep(0.0f, 0.03f, fx) * smoothstep(0.0f, 0.03f, 1 - fx) *
                  smoothstep(0.0f, 0.03f, fy) * smoothstep(0.0f, 0.03f, 1 - fy);
    return mix(Rgb{0.15f, 0.15f, 0.14f}, c, grout);
}

Rgb concrete(float u, float v, uint32_t seed) {
    float n = fbm(u, v, 4, 6, seed);
    // About 1.5% of the cells in a 256 x 256 grid become pits. The grid belongs to the tile, not
    // the image: at size 2048 one pit covers 8 x 8 pixels.
    float pits = rand01(int(u * 256), int(v * 256), seed + 9) > 0.985f ? 0.7f : 1.0f;
    float g = (0.38f + 0.25f * n) * pits;
    return {g, g * 0.98f, g * 0.95f};
}

Rgb brick(float u, float v, uint32_t seed) {
    // 8 courses, 4 bricks per course, every other course offset by half a brick.
    int row = int(v * 8);
    float fy = v * 8 - float(row);
    float bu = u * 4 + ((row & 1) ? 0.5f : 0.0f);
    int col = int(std::floor(bu));
    // Taken before col is wrapped, since the position inside the brick needs the unwrapped column.
    float fx = bu - float(col);
    // In an offset row the brick cut by the right edge continues at the left: u = 0.95 gives bu =
    // 4.3, so column 4 becomes 0 and both halves share one tone.
    col = wrapi(col, 4);
    float tone = rand01(col, row, seed);
    Rgb c = mix(Rgb{0.45f, 0.16f, 0.10f}, Rgb{0.62f, 0.28f, 0.17f}, tone);
    c = mul(c, 0.8f + 0.35f * fbm(u, v, 8, 4, seed + 3));
    // The limits differ because bricks are wider than tall: 0.06 of a course (1/8) and 0.03 of a
    // brick (1/4) are both 0.0075 of the tile, so the joints match.
    float mortar = smoothstep(0.0f, 0.06f, fy) * smoothstep(0.0f, 0.06f, 1 - fy) *
                   smoothstep(0.0f, 0.03f, fx) * smoothstep(0.0f, 0.03f, 1 - fx);
    return mix(Rgb{0.55f, 0.53f, 0.50f}, c, mortar);
}

Rgb grass(float u, float v, uint32_t seed) {
    float n = fbm(u, v, 4, 5, seed);
    float blades = rand01(int(u * 128), int(v * 128), seed + 5);
    Rgb c = mix(Rgb{0.10f, 0.22f, 0.06f}, Rgb{0.25f, 0.45f, 0.12f}, n);
    return mul(c, 0.75f + 0.4f * blades);
}

Rgb blackboard(float u, float v, uint32_t seed) {
    float n = fbm(u, v, 2, 5, seed);
    // Wiped chalk: faint horizontal smears.
    float smear = fbm(u, v, 3, 3, seed + 11);
    Rgb c{0.08f + 0.03f * n, 0.16f + 0.04f * n, 0.11f + 0.03f * n};
    // Smear values below 0.55 leave the board untouched, and the chalk colour never exceeds a 12%
    // share.
    return mix(c, Rgb{0.5f, 0.55f, 0.52f}, 0.12f * smoothstep(0.55f, 0.85f, smear));
}

// Clamping comes first so that the rounded value fits a byte; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

const char* proceduralName(Procedural kind) {
    switch (kind) {
        case Procedural::White: return "white";
        case Procedural::Wood: return "wood";
        case Procedural::FloorTiles: return "floor-tiles";
        case Procedural::Concrete: return "concrete";
        case Procedural::Brick: return "brick";
        case Procedural::Grass: return "grass";
        case Procedural::Blackboard: return "blackboard";
    }
    return "?";
}

Image makeProceduralTexture(Procedural kind, int size, uint32_t seed) {
    size = std::clamp(size, 4, 2048);
    Image img{size, size, PixelFormat::Rgba8, std::vector<uint8_t>(size_t(size) * size_t(size) * 4)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps u and v strictly inside (0, 1): at size 4 they are
            // 0.125 to 0.875. The patterns rely on this, as int(v * 4) must not reach 4.
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            Rgb c{1, 1, 1};
            switch (kind) {
                case Procedural::White: break;
                case Procedural::Wood: c = wood(u, v, seed); break;
                case Procedural::FloorTiles: c = floorTiles(u, v, seed); break;
                case Procedural::Concrete: c = concrete(u, v, seed); break;
                case Procedural::Brick: c = brick(u, v, seed); break;
                case Procedural::Grass: c = grass(u, v, seed); break;
                case Procedural::Blackboard: c = blackboard(u, v, seed); break;
            }
            uint8_t* p = &img.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = 255;
        }
    return img;
}

bool writePng(const std::string& path, const Image& image) {
    if (!image.consistent() || image.format != PixelFormat::Rgba8) {
        log::error("writePng ", path, ": image is not a consistent RGBA8 image");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        log::error("writePng ", path, ": could not write the file");
        return false;
    }
    return true;
}

Image readPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds; n receives the file's own count
    // and goes unused.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        log::error("readPng ", path, ": ", stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return {};
    }
    // The pixels are copied into the vector, so the decoder's buffer can be freed right after.
    Image img{w, h, PixelFormat::Rgba8, std::vector<uint8_t>(data, data + size_t(w) * size_t(h) * 4)};
    stbi_image_free(data);
    return img;
}

}  // namespace ah::render
