/*
 * Builds the camera, projection and normal matrices and tests bounding spheres against the view.
 * Matrices are column-major: element m[column * 4 + row], with the translation in m[12] to m[14].
 * A view matrix multiplied by a projection gives the clip matrix that Frustum::fromClip takes
 * apart into planes; intersectsSphere then tests world-space spheres, whose radius maxScale can
 * enlarge.
 */
#include "platform/render/transforms.h"

#include <algorithm>
#include <cmath>

namespace ah::render {

Mat4 viewMatrix(Vec3 position, Quat rotation) {
    return Mat4::trs(position, rotation.normalized(), Vec3::one()).inverseAffine();
}

Mat4 perspectiveGl(float fovYDegrees, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 p;
    for (float& v : p.m) v = 0;
    p.m[0] = f / aspect;
    p.m[5] = f;
    // Maps nearClip to -1 and farClip to 1 after the divide by w. With 1 and 3 this is 2 and m[14]
    // is -3: z = 1 gives (2 - 3) / 1 = -1, z = 3 gives (6 - 3) / 3 = 1.
    p.m[10] = (farClip + nearClip) / (farClip - nearClip);
    p.m[11] = 1.0f;  // w = view z: depth grows along +Z
    p.m[14] = -2.0f * farClip * nearClip / (farClip - nearClip);
    return p;
}

Mat4 orthographicGl(float halfWidth, float halfHeight, float nearClip, float farClip) {
    Mat4 p;
    p.m[0] = 1.0f / halfWidth;
    p.m[5] = 1.0f / halfHeight;
    // Depth is linear here: with planes 1 and 3 it is z - 2, so -1 to 1.
    p.m[10] = 2.0f / (farClip - nearClip);
    p.m[14] = -(farClip + nearClip) / (farClip - nearClip);
    return p;
}

void normalMatrix(const Mat4& model, float out[9], bool& mirrored) {
    Vec3 c0{model.m[0], model.m[1], model.m[2]};
    Vec3 c1{model.m[4], model.m[5], model.m[6]};
    Vec3 c2{model.m[8], model.m[9], model.m[10]};
    // The cofactor matrix is the inverse transpose times the determinant; the
    // shader renormalises, so only the determinant's sign matters.
    Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    float det = dot(c0, r0);
    mirrored = det < 0;
    // A scale of (-1, 1, 1) has determinant -1 and turns the Y cofactor into (0, -1, 0); the sign
    // flips it back to (0, 1, 0).
    float s = mirrored ? -1.0f : 1.0f;
    Vec3 cols[3] = {r0 * s, r1 * s, r2 * s};
    for (int i = 0; i < 3; ++i) {
        out[i * 3 + 0] = cols[i].x;
        out[i * 3 + 1] = cols[i].y;
        out[i * 3 + 2] = cols[i].z;
    }
}

Frustum Frustum::fromClip(const Mat4& vp) {
    auto row = [&](int i) { return Vec4{vp.m[i], vp.m[4 + i], vp.m[8 + i], vp.m[12 + i]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
    Frustum f;
    // A point is inside when -w <= x <= w, so w + x >= 0 and w - x >= 0 give the left and right
    // planes; y and z follow alike.
    f.planes[0] = add(r3, r0, 1);
    f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1);
    f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1);
    f.planes[5] = add(r3, r2, -1);
    for (Vec4& p : f.planes) {
        // Unit normals make the plane expression a true distance, which intersectsSphere compares
        // with a radius.
        float n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (n > 0) p = {p.x / n, p.y / n, p.z / n, p.w / n};
    }
    return f;
}

bool Frustum::intersectsSphere(Vec3 c, float r) const {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
}

float maxScale(const Mat4& m) {
    auto len = [&](int col) {
        return std::sqrt(m.m[col * 4] * m.m[col * 4] + m.m[col * 4 + 1] * m.m[col * 4 + 1] +
                         m.m[col * 4 + 2] * m.m[col * 4 + 2]);
    };
    return std::max({len(0), len(1), len(2)});
}

}  // namespace ah::render
