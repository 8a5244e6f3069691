/*
 * Flattens boxes, floors and meshes into one triangle soup by appending to the shared vertex and
 * index arrays. Each method notes the vertex count before it appends and offsets its own indices
 * by it, so shapes can be added in any order. Boxes and floors get their winding from a direction
 * to face, meshes from the handedness of their transform.
 */
#include "platform/nav/nav_geometry.h"

#include <array>

namespace ah::nav {

namespace {

// Appends triangle (a, b, c) wound so that it faces `outward`.
void pushFacing(NavGeometry& g, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    const Vec3 n = cross(g.vertices[b] - g.vertices[a], g.vertices[c] - g.vertices[a]);
    if (dot(n, outward) < 0) std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
}

}  // namespace

void NavGeometry::addBox(Vec3 center, Vec3 h, Quat rotation) {
    const auto base = static_cast<uint32_t>(vertices.size());
    // Corner i has bit 0 -> +X, bit 1 -> +Y, bit 2 -> +Z.
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it is (+x, -y, +z).
        const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(center + rotation * local);
    }
    struct Face {
        std::array<uint32_t, 4> c;  // corners in order around the face
        Vec3 normal;                // local outward normal
    };
    // Neighbours in a ring share an edge, so the cut from entry 0 to entry 2 is a diagonal. The
    // ring's direction does not matter, since pushFacing turns each triangle.
    static constexpr std::array<Face, 6> kFaces{{
        {{0, 2, 6, 4}, {-1, 0, 0}},
        {{1, 5, 7, 3}, {1, 0, 0}},
        {{0, 4, 5, 1}, {0, -1, 0}},
        {{2, 3, 7, 6}, {0, 1, 0}},
        {{0, 1, 3, 2}, {0, 0, -1}},
        {{4, 6, 7, 5}, {0, 0, 1}},
    }};
    for (const Face& f : kFaces) {
        const Vec3 out = rotation * f.normal;
        pushFacing(*this, base + f.c[0], base + f.c[1], base + f.c[2], out);
        pushFacing(*this, base + f.c[0], base + f.c[2], base + f.c[3], out);
    }
}

void NavGeometry::addFloor(Vec3 c, float sizeX, float sizeZ) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    vertices.push_back(c + Vec3{-hx, 0, -hz});
    vertices.push_back(c + Vec3{hx, 0, -hz});
    vertices.push_back(c + Vec3{hx, 0, hz});
    vertices.push_back(c + Vec3{-hx, 0, hz});
    // As listed, 0, 1, 2 has a normal with negative Y for positive sizes, so it is stored as 0, 2,
    // 1.
    pushFacing(*this, base + 0, base + 1, base + 2, Vec3::up());
    pushFacing(*this, base + 0, base + 2, base + 3, Vec3::up());
}

void NavGeometry::addMesh(std::span<const Vec3> localVertices, std::span<const uint32_t> localIndices,
                          const Mat4& toWorld) {
    const auto base = static_cast<uint32_t>(vertices.size());
    for (Vec3 v : localVertices) vertices.push_back(toWorld.transformPoint(v));
    const Vec3 ax = toWorld.transformVector({1, 0, 0});
    const Vec3 ay = toWorld.transformVector({0, 1, 0});
    const Vec3 az = toWorld.transformVector({0, 0, 1});
    // The triple product has the sign of the determinant: a scale of (-1, 1, 1) gives -1, which is
    // mirrored.
    const bool mirrored = dot(cross(ax, ay), az) < 0;
    // Out-of-range indices are kept as they are; the bake reports and skips them.
    for (size_t i = 0; i + 2 < localIndices.size(); i += 3) {
        uint32_t a = localIndices[i], b = localIndices[i + 1], c = localIndices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

}  // namespace ah::nav
