/*
 * Rotation and matrix helpers working in degrees at the interface and radians inside. Quaternions
 * are normalized before they are compared, blended or turned into angles, and cosines are clamped
 * before acos or asin, because rounding just past 1 would give NaN.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace ah {

float wrapAngle(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 becomes 270. A tiny negative such as -0.000001
    // rounds to exactly 360 when added, which the next line turns into 0.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float angleBetween(Vec3 a, Vec3 b) {
    float denom = a.sqrMagnitude() * b.sqrMagnitude();
    // A vector of almost no length has no direction, so the angle is given as 0 instead of
    // dividing by nearly zero.
    if (denom < 1e-15f) return 0.0f;
    float c = clampf(dot(a, b) / std::sqrt(denom), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A unit quaternion holds the half angle: 90 degrees about an axis stores the sine and cosine
    // of 45.
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    // q = qY * qX * qZ: Z is applied first, Y last.
    Quat qx = angleAxis(d.x, Vec3::right());
    Quat qy = angleAxis(d.y, Vec3::up());
    Quat qz = angleAxis(d.z, Vec3::forward());
    return qy * qx * qz;
}



Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix rows needed for the Y * X * Z decomposition.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // -sin(pitch)
    float sinX = clampf(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near 90 degrees of pitch, yaw and roll turn about the same line and only their combination
    // can be recovered. At +90, a yaw of 50 with a roll of 20 comes back as yaw 30, roll 0.
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: fold roll into yaw.
        ex = sinX > 0 ? 90.0f : -90.0f;
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00) * kRadToDeg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22) * kRadToDeg;
        ez = std::atan2(m10, m11) * kRadToDeg;
    }
    return {wrapAngle(ex), wrapAngle(ey), wrapAngle(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vec3 r = cross(up, f).normalized();
    // `up` lies along the view direction or is zero, so another reference axis is tried; if that
    // is parallel too, right is used.
    if (r.sqrMagnitude() == 0) r = cross(Vec3::forward(), f).normalized();
    if (r.sqrMagnitude() == 0) r = Vec3::right();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it takes from the diagonal. Choosing a large
    // one keeps `s` well away from zero.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float angleBetween(Quat a, Quat b) {
    a = a.normalized();
    b = b.normalized();
    // q and -q are the same rotation, so the sign is dropped; otherwise equal rotations could
    // measure 360 degrees apart.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Flipping b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero, so a straight blend, normalized again,
    // replaces the division below.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}



Mat4 Mat4::inverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A matrix that flattens space has no inverse; the caller gets a default Mat4 and no other
    // sign of it.
    if (std::fabs(det) < 1e-20f) return Mat4{};
    float inv = 1.0f / det;
    Mat4 r;
    r.m[0] = A * inv;
    r.m[1] = B * inv;
    r.m[2] = C * inv;
    r.m[4] = -(b * i - c * h) * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[6] = -(a * h - b * g) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[9] = -(a * f - c * d) * inv;
    r.m[10] = (a * e - b * d) * inv;
    r.m[3] = r.m[7] = r.m[11] = 0;
    Vec3 t{m[12], m[13], m[14]};
    // The inverse offset is the negated old one passed through the inverted 3x3, so that part of
    // `r` must be filled in first.
    Vec3 it = r.transformVector(t);
    r.m[12] = -it.x;
    r.m[13] = -it.y;
    r.m[14] = -it.z;
    r.m[15] = 1;
    return r;
}

}  // namespace ah
