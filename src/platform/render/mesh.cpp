/*
 * Checks mesh data before it is uploaded and builds the basic solids and flat shapes in code. The
 * make functions start from an empty MeshData and append to it through shared helpers: addFace for
 * flat grids, addLathe for rings around Y, addDisc for round caps. Helpers take the current vertex
 * count as their base index, so several calls can build one mesh. Flat faces fix their winding by
 * index order, while curved ones leave it to addOrientedTri, which reads normals and so needs the
 * vertices appended first.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace ah::render {

// Checks run from the counts to the contents and stop at the first fault. The loops below index by
// vertex, so the array sizes have to be settled before them.
std::string MeshData::validate() const {
    const std::string who = "mesh '" + name + "': ";
    if (positions.empty()) return who + "no vertices";
    if (!normals.empty() && normals.size() != positions.size())
        return who + "normal count " + std::to_string(normals.size()) + " != vertex count " +
               std::to_string(positions.size());
    if (!uvs.empty() && uvs.size() != positions.size())
        return who + "uv count " + std::to_string(uvs.size()) + " != vertex count " +
               std::to_string(positions.size());
    if (joints.size() != weights.size() || (!joints.empty() && joints.size() != positions.size()))
        return who + "joint/weight counts " + std::to_string(joints.size()) + "/" + std::to_string(weights.size()) +
               " do not match the vertex count " + std::to_string(positions.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        Vec4 j = joints[i];
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // rejected too.
        for (float v : {j.x, j.y, j.z, j.w})
            if (!(v >= 0 && v < float(kMaxJoints)))
                return who + "vertex " + std::to_string(i) + " names joint " + std::to_string(v) + ", outside 0.." +
                       std::to_string(kMaxJoints - 1);
    }
    // Without indices the positions themselves are the triangle list: 4 bare vertices fail here,
    // while 4 vertices with 6 indices pass.
    size_t count = indices.empty() ? positions.size() : indices.size();
    if (count % 3 != 0) return who + "index count " + std::to_string(count) + " is not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return who + "index " + std::to_string(i) + " = " + std::to_string(indices[i]) +
                   " is out of range";
    for (size_t i = 0; i < positions.size(); ++i) {
        Vec3 p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return who + "vertex " + std::to_string(i) + " is not finite";
    }
    return {};
}

namespace {

// A grid on one face: `n` is the outward normal, `up` the face's up, so that
// seen from outside `right = cross(up, -n)` points to the right.
void addFace(MeshData& m, Vec3 center, Vec3 n, Vec3 up, Vec2 half, int cols = 1, int rows = 1) {
    // For a face with n = (0, 0, -1) and up = (0, 1, 0) this gives (1, 0, 0). `up` must not be
    // parallel to `n`, or the product is zero and the face collapses to a line.
    Vec3 right = cross(up, -n);
    auto base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // u and v run 0..1 and are stretched to -1..1 around the center, so v = 1 lands on the
            // `up` edge. cols and rows must be at least 1, as both are divisors.
            float u = float(c) / float(cols), v = float(r) / float(rows);
            m.positions.push_back(center + right * ((u * 2 - 1) * half.x) + up * ((v * 2 - 1) * half.y));
            m.normals.push_back(n);
            m.uvs.push_back({u, v});
        }
    // A row holds cols + 1 vertices, one more than its cells: with 10 columns, at(0, 1) is base +
    // 11.
    auto at = [&](int c, int r) { return base + uint32_t(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Clockwise seen from outside: top-left, top-right, bottom-right.
            uint32_t bl = at(c, r), br = at(c + 1, r), tl = at(c, r + 1), tr = at(c + 1, r + 1);
            m.indices.insert(m.indices.end(), {tl, tr, br, tl, br, bl});
        }
}

// Appends a triangle whose winding faces along its vertices' mean normal, so
// curved surfaces built ring by ring cannot come out inside-out.
void addOrientedTri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    Vec3 face = cross(pb - pa, pc - pa);
    Vec3 mean = m.normals[a] + m.normals[b] + m.normals[c];
    // The cross product's length is twice the area, so this drops triangles where that is under
    // 1e-7. An exact zero test would miss the bottom pole, where the float sine of pi is not quite
    // 0.
    if (face.sqrMagnitude() < 1e-14f) return;  // degenerate at a pole
    // Swapping two corners reverses the cross product, which turns the front face to the normals'
    // side.
    if (dot(face, mean) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Rings of vertices around Y, from the top (ring 0) down; `ringY` and
// `ringRadius` give each ring's height and radius, `ringNormal` its normal
// direction for a unit radial vector.
template <class Ring>
void addLathe(MeshData& m, int segments, int ringCount, Ring ring) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r < ringCount; ++r) {
        // The first column is repeated at u = 1, so the last segment's texture does not run
        // backwards to u = 0. 24 segments make 25 vertices per ring.
        for (int s = 0; s <= segments; ++s) {
            float a = float(s) / float(segments) * 2 * kPi;
            Vec3 radial{std::sin(a), 0, std::cos(a)};
            Vec3 p, n;
            float v;
            // The callback has to set p, n and v itself; v has no initial value.
            ring(r, radial, p, n, v);
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.uvs.push_back({float(s) / float(segments), v});
        }
    }
    uint32_t stride = uint32_t(segments + 1);
    for (int r = 0; r + 1 < ringCount; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b lie on ring r, c and d below them on the next. With 24 segments, r = 1 and s
            // = 0 give a = base + 25 and c = base + 50.
            uint32_t a = base + uint32_t(r) * stride + uint32_t(s), b = a + 1, c = a + stride, d = c + 1;
            addOrientedTri(m, a, b, d);
            addOrientedTri(m, a, d, c);
        }
}

// The cap has its own rim vertices because its normals differ from the side's; sharing them would
// smooth the sharp edge in the shading.
void addDisc(MeshData& m, float y, float radius, Vec3 n, int segments) {
    auto center = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float a = float(s) / float(segments) * 2 * kPi;
        m.positions.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    }
    for (int s = 0; s < segments; ++s)
        addOrientedTri(m, center, center + 1 + uint32_t(s), center + 2 + uint32_t(s));
}

}  // namespace

MeshData makeBox(Vec3 size) {
    MeshData m;
    m.name = "box";
    Vec3 h = size * 0.5f;
    addFace(m, {0, 0, -h.z}, {0, 0, -1}, Vec3::up(), {h.x, h.y});
    addFace(m, {0, 0, h.z}, {0, 0, 1}, Vec3::up(), {h.x, h.y});
    addFace(m, {-h.x, 0, 0}, {-1, 0, 0}, Vec3::up(), {h.z, h.y});
    addFace(m, {h.x, 0, 0}, {1, 0, 0}, Vec3::up(), {h.z, h.y});
    // The top and bottom faces need another `up`, since Vec3::up() is parallel to their normals.
    addFace(m, {0, h.y, 0}, {0, 1, 0}, Vec3::forward(), {h.x, h.z});
    addFace(m, {0, -h.y, 0}, {0, -1, 0}, -Vec3::forward(), {h.x, h.z});
    return m;
}

MeshData makePlane(Vec2 size, int subdivisions) {
    MeshData m;
    m.name = "plane";
    int n = std::max(1, subdivisions);
    addFace(m, {}, Vec3::up(), Vec3::forward(), {size.x * 0.5f, size.y * 0.5f}, n, n);
    return m;
}

MeshData makeQuad(Vec2 size) {
    MeshData m;
    m.name = "quad";
    addFace(m, {}, {0, 0, -1}, Vec3::up(), {size.x * 0.5f, size.y * 0.5f});
    return m;
}

MeshData makeSphere(float radius, int segments, int rings) {
    MeshData m;
    m.name = "sphere";
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    // `rings` counts the bands between the poles, hence one more ring of vertices: 16 bands and 24
    // segments give 17 * 25 = 425 vertices.
    addLathe(m, segments, rings + 1, [&](int r, Vec3 radial, Vec3& p, Vec3& n, float& v) {
        float phi = float(r) / float(rings) * kPi;  // 0 at the top pole
        n = radial * std::sin(phi) + Vec3::up() * std::cos(phi);
        p = n * radius;
        v = 1.0f - float(r) / float(rings);
    });
    return m;
}

MeshData makeCylinder(float radius, float height, int segments) {
    MeshData m;
    m.name = "cylinder";
    segments = std::max(3, segments);
    float h = height * 0.5f;
    addLathe(m, segments, 2, [&](int r, Vec3 radial, Vec3& p, Vec3& n, float& v) {
        p = radial * radius + Vec3::up() * (r == 0 ? h : -h);
        n = radial;
        v = r == 0 ? 1.0f : 0.0f;
    });
    addDisc(m, h, radius, Vec3::up(), segments);
    addDisc(m, -h, radius, -Vec3::up(), segments);
    return m;
}

MeshData makeCapsule(float radius, float height, int segments, int ringsPerCap) {
    MeshData m;
    m.name = "capsule";
    segments = std::max(3, segments);
    ringsPerCap = std::max(1, ringsPerCap);
    // Radius 0.5 and height 2 give 0.5. A height below twice the radius gives 0, and the shape
    // becomes a full sphere, taller than asked.
    float half = std::max(0.0f, height * 0.5f - radius);  // half the straight part
    int ringCount = 2 * (ringsPerCap + 1);  // the equator ring appears twice, once per cap
    addLathe(m, segments, ringCount, [&](int r, Vec3 radial, Vec3& p, Vec3& n, float& v) {
        bool top = r <= ringsPerCap;
        // With 8 rings per cap, r = 8 and r = 9 both map to k = 8, the equator, once raised and
        // once lowered by `half`. The band between them is the straight side.
        int k = top ? r : r - 1;  // 0..2*ringsPerCap down the sphere
        float phi = float(k) / float(2 * ringsPerCap) * kPi;
        n = radial * std::sin(phi) + Vec3::up() * std::cos(phi);
        p = n * radius + Vec3::up() * (top ? half : -half);
        v = height > 0 ? 0.5f + p.y / height : 0.5f;
    });
    return m;
}

BoundingSphere boundingSphere(const std::vector<Vec3>& positions) {
    if (positions.empty()) return {};
    Vec3 lo = positions[0], hi = positions[0];
    for (Vec3 p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The center is the middle of the bounding box, so the sphere may be larger than the smallest
    // possible one. Corners (0, 0, 0) and (4, 2, 0) give center (2, 1, 0) and radius about 2.24.
    BoundingSphere s{(lo + hi) * 0.5f, 0};
    for (Vec3 p : positions) s.radius = std::max(s.radius, distance(p, s.center));
    return s;
}

}  // namespace ah::render
