// The boundary between the world's conventions and GL's. The world is
// left-handed, Y up, +Z forward; GL's normalised device coordinates are also
// left-handed (x right, y up, z into the screen, -1..1). So the projection
// keeps the camera's +Z as depth and no axis is mirrored: screen winding is
// the world winding seen from the camera, which is why front faces are
// clockwise (glFrontFace(GL_CW)). This file is the only place that knows.
#pragma once

#include "platform/core/math.h"

namespace ah::render {

// World to view: the inverse of the camera's pose (scale ignored).
Mat4 viewMatrix(Vec3 position, Quat rotation);
// View to GL clip space. fovY in degrees (vertical), aspect = width / height,
// 0 < nearClip < farClip.
Mat4 perspectiveGl(float fovYDegrees, float aspect, float nearClip, float farClip);
// Orthographic box [-halfW, halfW] x [-halfH, halfH] x [nearClip, farClip] to clip space.
Mat4 orthographicGl(float halfWidth, float halfHeight, float nearClip, float farClip);

// Inverse transpose of the upper 3x3, column-major, for transforming normals.
// Returns the determinant's sign through `mirrored` (true when the matrix
// flips handedness, which also flips the winding).
void normalMatrix(const Mat4& model, float out[9], bool& mirrored);

// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside, normalised.
struct Frustum {
    Vec4 planes[6];
    static Frustum fromClip(const Mat4& viewProj);
    bool intersectsSphere(Vec3 center, float radius) const;
};

// Largest axis scale of a world matrix, to grow bounding spheres.
float maxScale(const Mat4& m);

}  // namespace ah::render
