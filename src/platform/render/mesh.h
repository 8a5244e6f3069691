// Mesh data on the CPU side and the generated primitives.
//
// Winding contract: a triangle's front face is the one from which its
// vertices appear clockwise, as usual in a left-handed world. Equivalently
// cross(b - a, c - a) points out of the front face. Back faces are culled
// unless the material is double-sided.
// UV contract: v = 0 is the bottom row of a texture image, v = 1 the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ah::render {

// Joints a skinned draw can take (uniform space is the limit on GLES 3.0).
inline constexpr int kMaxJoints = 32;

struct MeshData {
    std::string name;               // used in error messages only
    std::vector<Vec3> positions;    // scene units, object space
    std::vector<Vec3> normals;      // unit length; empty = computed flat per face
    std::vector<Vec2> uvs;          // empty = all zero
    std::vector<uint32_t> indices;  // triangle list; empty = positions are the triangle list
    // A skinned mesh: per vertex four joint indices (whole numbers below
    // kMaxJoints, stored as floats) and their weights, which sum to 1. Both
    // empty for a rigid mesh. The instance's joint matrices then place it.
    std::vector<Vec4> joints;
    std::vector<Vec4> weights;

    bool skinned() const { return !joints.empty(); }

    // Reports the first fault (name and index) or an empty string if the data
    // can be uploaded as is.
    std::string validate() const;
};

// Generated primitives. Sizes follow the usual editor defaults: a unit box
// and sphere (diameter 1), a 10 x 10 plane facing +Y, a cylinder and capsule
// of height 2 and radius 0.5 along Y, a unit quad facing -Z (towards a camera
// that looks along +Z).
MeshData makeBox(Vec3 size = {1, 1, 1});
MeshData makePlane(Vec2 size = {10, 10}, int subdivisions = 10);
MeshData makeQuad(Vec2 size = {1, 1});
MeshData makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshData makeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int ringsPerCap = 8);

// Bounding sphere of the positions in object space.
struct BoundingSphere {
    Vec3 center;
    float radius = 0;
};
BoundingSphere boundingSphere(const std::vector<Vec3>& positions);

}  // namespace ah::render
