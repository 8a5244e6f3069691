/*
 * Paints white squares whose alpha alone holds the shape, measured by each pixel centre's distance
 * from the middle.
 */
#include "platform/ui/ui_shapes.h"

#include <algorithm>
#include <cmath>

namespace ah {

render::Image makeUiShapeImage(UiShape shape, int size) {
    size = std::clamp(size, 8, 1024);
    render::Image img;
    img.width = img.height = size;
    img.format = render::PixelFormat::Rgba8;
    img.pixels.assign(size_t(size) * size_t(size) * 4, 255);
    if (shape == UiShape::Rect) return img;
    const float r = size * 0.5f;
    const float inner = r * 0.78f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Centres lie at half pixels, which keeps the shape symmetric: at size 8, columns 0
            // and 7 give dx -3.5 and 3.5.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            // One pixel of ramp at each edge keeps the outline smooth when scaled.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            // Taking the smaller coverage cuts the hole, with its own ramp.
            if (shape == UiShape::Ring) cover = std::min(cover, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
            img.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(std::lround(cover * 255.0f));
        }
    return img;
}

}  // namespace ah
