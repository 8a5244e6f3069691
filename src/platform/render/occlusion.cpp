#include "platform/render/occlusion.h"

#include <algorithm>
#include <cmath>

namespace ah::render {

namespace {

// The pixel a coordinate falls in, kept within a pixel or two of the buffer
// so that a point far off screen cannot overflow.
int pixelOf(float v, int size) { return int(std::floor(std::clamp(v, -2.0f, float(size) + 1.0f))); }

constexpr int kStride = OcclusionBuffer::kWidth + 2;
constexpr int kRows = OcclusionBuffer::kHeight + 2;

// Buffer coordinates of a clip-space point: the screen spans [1, size + 1],
// with a guard pixel beyond each edge.
float bufferX(float x, float w) { return (x / w * 0.5f + 0.5f) * float(OcclusionBuffer::kWidth) + 1.0f; }
float bufferY(float y, float w) { return (y / w * 0.5f + 0.5f) * float(OcclusionBuffer::kHeight) + 1.0f; }

}  // namespace

void OcclusionBuffer::begin(const Mat4& viewProj) {
    m_viewProj = viewProj;
    // Clip z is linear in clip w under a perspective: z = a w + b, found
    // from two points of different w (none under an orthographic view).
    ClipVertex o = toClip({0, 0, 0});
    m_depthLinear = false;
    float best = 1e-6f;
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        ClipVertex p = toClip(axis);
        if (std::fabs(p.w - o.w) <= best) continue;
        best = std::fabs(p.w - o.w);
        m_depthA = (p.z - o.z) / (p.w - o.w);
        m_depthB = o.z - m_depthA * o.w;
        m_depthLinear = true;
    }
    std::fill(m_depth.begin(), m_depth.end(), 1.0f);
    m_triangles = 0;
}

OcclusionBuffer::ClipVertex OcclusionBuffer::toClip(Vec3 p) const {
    const float* m = m_viewProj.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

void OcclusionBuffer::addTriangles(const std::vector<Vec3>& corners, Faces faces) {
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        ClipVertex in[3] = {toClip(corners[i]), toClip(corners[i + 1]), toClip(corners[i + 2])};
        // Cut at the near plane (z >= -w): a wall that runs past the camera
        // still hides what lies behind its far part.
        ClipVertex out[4];
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            const ClipVertex& a = in[k];
            const ClipVertex& b = in[(k + 1) % 3];
            float da = a.z + a.w, db = b.z + b.w;
            if (da >= 0) out[n++] = a;
            if ((da >= 0) != (db >= 0)) {
                float t = da / (da - db);
                out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                            a.w + (b.w - a.w) * t};
            }
        }
        if (n < 3) continue;
        rasterise(out[0], out[1], out[2], faces);
        if (n == 4) rasterise(out[0], out[2], out[3], faces);
    }
}

void OcclusionBuffer::rasterise(const ClipVertex& ca, const ClipVertex& cb, const ClipVertex& cc, Faces faces) {
    if (ca.w <= 0 || cb.w <= 0 || cc.w <= 0) return;  // only on the near plane's edge
    struct P {
        float x, y, z;
    };
    auto screen = [](const ClipVertex& v) { return P{bufferX(v.x, v.w), bufferY(v.y, v.w), v.z / v.w}; };
    P a = screen(ca), b = screen(cb), c = screen(cc);
    // Rows run upwards, as in GL's window: a positive area is counter-clockwise.
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-6f) return;
    // A face the rasteriser culls hides nothing.
    if ((faces == Faces::Clockwise && area > 0) || (faces == Faces::CounterClockwise && area < 0)) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    int x0 = std::max(0, pixelOf(minX, kStride)), x1 = std::min(kStride - 1, pixelOf(maxX, kStride));
    int y0 = std::max(0, pixelOf(minY, kRows)), y1 = std::min(kRows - 1, pixelOf(maxY, kRows));
    if (x0 > x1 || y0 > y1) return;
    ++m_triangles;
    // The depth plane at pixel centres; the ring hidden() tests around a
    // box's rectangle covers what a surface does between them.
    float dzdx = ((b.z - a.z) * (c.y - a.y) - (b.y - a.y) * (c.z - a.z)) / area;
    float dzdy = ((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) / area;
    // Each edge as a x + b y + c, >= 0 inside; per row, the pixels whose
    // centres lie inside all three are one span, from where each edge
    // crosses the row, and only those are visited.
    struct Edge {
        float a, b, c;
    };
    auto edgeOf = [](const P& p, const P& q) {
        return Edge{-(q.y - p.y), q.x - p.x, (q.y - p.y) * p.x - (q.x - p.x) * p.y};
    };
    const Edge edges[3] = {edgeOf(b, c), edgeOf(c, a), edgeOf(a, b)};
    for (int y = y0; y <= y1; ++y) {
        float py = float(y) + 0.5f;
        float lo = float(x0), hi = float(x1);  // pixel indices; a centre is x + 0.5
        for (const Edge& e : edges) {
            float g = e.b * py + e.c;
            if (e.a > 0)
                lo = std::max(lo, std::ceil(-g / e.a - 0.5f));
            else if (e.a < 0)
                hi = std::min(hi, std::floor(-g / e.a - 0.5f));
            else if (g < 0)
                hi = lo - 1;
        }
        if (!(lo <= hi)) continue;
        int xl = int(lo), xr = int(hi);
        float zRow = a.z + dzdx * (0.5f - a.x) + dzdy * (py - a.y);
        float* row = &m_depth[size_t(y) * kStride];
        for (int x = xl; x <= xr; ++x) {
            float z = zRow + dzdx * float(x);
            if (z < row[x]) row[x] = z;
        }
    }
}

bool OcclusionBuffer::hidden(Vec3 min, Vec3 max) const {
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 1e30f, nearestW = 1e30f;
    auto take = [&](const ClipVertex& v) {
        float x = bufferX(v.x, v.w), y = bufferY(v.y, v.w);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        nearest = std::min(nearest, v.z / v.w);
        nearestW = std::min(nearestW, v.w);
    };
    ClipVertex c[8];
    bool inside = true;  // every corner on screen
    for (int i = 0; i < 8; ++i) {
        c[i] = toClip({(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z});
        if (c[i].w <= 0 || c[i].z < -c[i].w) return false;  // reaches the near plane
        inside = inside && std::fabs(c[i].x) <= c[i].w && std::fabs(c[i].y) <= c[i].w;
    }
    if (inside) {
        for (const ClipVertex& v : c) take(v);
    } else {
        // Only the part on screen can show: each face cut to the screen's
        // sides, so that a box reaching past an edge towards the camera
        // (a row of lockers overhead) is judged by its nearest visible point.
        static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : kFaces) {
            ClipVertex poly[12], next[12];
            int n = 4;
            for (int k = 0; k < 4; ++k) poly[k] = c[f[k]];
            for (int plane = 0; plane < 4 && n > 0; ++plane) {
                // w - x, w + x, w - y, w + y: each >= 0 on the screen's side.
                auto dist = [plane](const ClipVertex& v) {
                    float a = plane < 2 ? v.x : v.y;
                    return (plane & 1) ? v.w + a : v.w - a;
                };
                int m = 0;
                for (int k = 0; k < n; ++k) {
                    const ClipVertex& a = poly[k];
                    const ClipVertex& b = poly[(k + 1) % n];
                    float da = dist(a), db = dist(b);
                    if (da >= 0) next[m++] = a;
                    if ((da >= 0) != (db >= 0)) {
                        float t = da / (da - db);
                        next[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                                     a.w + (b.w - a.w) * t};
                    }
                }
                n = m;
                std::copy(next, next + n, poly);
            }
            for (int k = 0; k < n; ++k) take(poly[k]);
        }
        if (nearest > 1e29f) return false;  // wholly off screen: the frustum's to decide
    }
    // A surface laid on another (a trim on a wall, a sign) is not hidden by
    // it: the rasteriser may draw either where they meet.
    if (m_depthLinear) {
        float w = nearestW - kSurfaceMargin;
        if (w <= 0) return false;
        nearest = std::min(nearest, (m_depthA * w + m_depthB) / w);
    }
    // The pixels the rectangle touches and a ring around them: a pixel
    // whose centre a surface covers may still show what lies behind in its
    // uncovered part (past the surface's edge, or where a steep surface
    // recedes behind the box), and the ring then holds that farther depth.
    // At the screen's edges the ring is the guard pixels beyond it.
    int x0 = std::max(0, pixelOf(minX, kStride) - 1), x1 = std::min(kStride - 1, pixelOf(maxX, kStride) + 1);
    int y0 = std::max(0, pixelOf(minY, kRows) - 1), y1 = std::min(kRows - 1, pixelOf(maxY, kRows) + 1);
    if (x0 > x1 || y0 > y1) return false;  // off screen: the frustum's to decide
    for (int y = y0; y <= y1; ++y) {
        const float* row = &m_depth[size_t(y) * kStride];
        for (int x = x0; x <= x1; ++x)
            if (row[x] >= nearest) return false;
    }
    return true;
}

}  // namespace ah::render
