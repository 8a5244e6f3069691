// Static geometry handed to the navigation bake: one triangle soup in world
// space. Callers flatten their static meshes and box colliders into it.
//
// Winding: a triangle faces up when (b - a) x (c - a) has positive Y. In our
// left-handed world that is clockwise seen from above, the same front-face
// winding our meshes use everywhere, so front faces need no conversion. Only
// up-facing triangles (within the bake's slope limit) become walkable; a floor
// wound the other way is solid but never walkable.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace ah::nav {

struct NavGeometry {
    std::vector<Vec3> vertices;       // world units
    std::vector<uint32_t> indices;    // three per triangle, into `vertices`
    // Per triangle: 1 = solid but never walked on (a roof, a wall top); the
    // bake keeps it as an obstacle and never puts a polygon on it. Shorter
    // than the triangle list means the rest may be walked on.
    std::vector<uint8_t> unwalkable;

    size_t triangleCount() const { return indices.size() / 3; }

    // A solid box, every face wound outwards.
    void addBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity());
    // A flat rectangle facing up (walkable), centred at `center`, sides along X and Z.
    void addFloor(Vec3 center, float sizeX, float sizeZ);
    // A mesh in its local space placed by `toWorld`. A mirroring transform
    // (negative determinant) flips the winding so faces keep facing out.
    void addMesh(std::span<const Vec3> localVertices, std::span<const uint32_t> localIndices,
                 const Mat4& toWorld = Mat4{});
};

}  // namespace ah::nav
