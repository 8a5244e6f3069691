// A small depth buffer drawn on the CPU from the big surfaces of the scene
// (walls, floors, facades, doors at rest), so that what lies wholly behind
// them is never sent to the rasteriser. Under a software rasteriser the
// vertex work and binning of every draw run on the calling thread, and the
// rooms behind a facade or a corridor's walls are most of it.
//
// Conservative: a box is hidden only when every pixel its screen rectangle
// touches, and the ring of pixels around it, holds a surface nearer than the
// box's nearest corner. A box that reaches the near plane is never hidden.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ah::render {

class OcclusionBuffer {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 144;
    // Scene units along the view a box must lie behind what hides it.
    static constexpr float kSurfaceMargin = 0.05f;

    // Clears the buffer for a view (GL clip space, as the camera draws).
    void begin(const Mat4& viewProj);
    // Which windings on screen are drawn (GL's window: rows upwards): a
    // one-sided surface seen from behind is culled, and hides nothing.
    enum class Faces { Both, Clockwise, CounterClockwise };

    // World-space triangles, three corners each.
    void addTriangles(const std::vector<Vec3>& corners, Faces faces = Faces::Both);
    // True when the world-space box lies wholly behind what was added.
    bool hidden(Vec3 min, Vec3 max) const;

    int trianglesDrawn() const { return m_triangles; }
    // Depth (GL normalised, -1 near .. 1 far; 1 where nothing was drawn) at a
    // buffer pixel, row 0 at the bottom. For tests.
    float depthAt(int x, int y) const { return m_depth[size_t(y + 1) * (kWidth + 2) + size_t(x + 1)]; }

private:
    struct ClipVertex {
        float x, y, z, w;
    };
    ClipVertex toClip(Vec3 p) const;
    void rasterise(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Faces faces);

    Mat4 m_viewProj;
    float m_depthA = 0, m_depthB = 0;  // clip z = a w + b
    bool m_depthLinear = false;
    // The screen's pixels and a guard pixel beyond each edge.
    std::vector<float> m_depth = std::vector<float>(size_t(kWidth + 2) * (kHeight + 2), 1.0f);
    int m_triangles = 0;
};

}  // namespace ah::render
