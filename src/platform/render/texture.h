// Images on the CPU side: the procedural surface textures, PNG writing.
// Rows are stored top row first, as image files store them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ah::render {

enum class PixelFormat : uint8_t {
    Rgba8,  // 4 bytes per pixel, display (sRGB) values
    Alpha8  // 1 byte per pixel: coverage, e.g. a glyph atlas; samples as white with that alpha
};

inline int bytesPerPixel(PixelFormat f) { return f == PixelFormat::Rgba8 ? 4 : 1; }

struct Image {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    std::vector<uint8_t> pixels;  // width * height * bytesPerPixel(format)

    bool empty() const { return width <= 0 || height <= 0; }
    // The data size matches the dimensions and format.
    bool consistent() const {
        return width > 0 && height > 0 &&
               pixels.size() == size_t(width) * size_t(height) * size_t(bytesPerPixel(format));
    }
};

// The surfaces the school is built from. Each is tileable and fully
// determined by (kind, size, seed): the same call gives the same bytes on
// every machine.
enum class Procedural : uint8_t { White, Wood, FloorTiles, Concrete, Brick, Grass, Blackboard };

const char* proceduralName(Procedural kind);
// `size` is the edge in pixels, clamped to [4, 2048].
Image makeProceduralTexture(Procedural kind, int size = 256, uint32_t seed = 1);

// Writes an RGBA8 image as PNG. Returns false and logs with the path on failure.
bool writePng(const std::string& path, const Image& image);
// Reads a PNG into RGBA8; an empty image (and a log line naming the file) on failure.
Image readPng(const std::string& path);

}  // namespace ah::render
