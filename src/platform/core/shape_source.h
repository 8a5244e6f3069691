// Components whose shape is static geometry for the navigation bake (colliders,
// meshes) implement this; the bake walks static entities and collects the
// triangles. Keeps navigation independent of physics and rendering.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ah {

class ShapeSource {
public:
    virtual ~ShapeSource() = default;
    // Appends world-space triangles. Front faces (and walkable floors) wind so
    // that cross(b - a, c - a) points out of the solid / up.
    virtual void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) const = 0;
    // Solid geometry blocks navigation; triggers and the like return false.
    virtual bool isNavigationGeometry() const { return true; }
    // Solid but never walked on (roofs, the tops of walls): it still blocks,
    // and no navigation polygon lies on it.
    virtual bool isWalkableSurface() const { return true; }
};

}  // namespace ah
