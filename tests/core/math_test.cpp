/*
 * Checks the rotation, angle and matrix functions against known directions or against a second way
 * of computing the same result. Vectors are compared component by component within a tolerance,
 * since the trigonometry leaves small float errors.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"

using namespace ah;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, YawTurnsForwardTowardsRight) {
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    // A positive pitch looks down.
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), -Vec3::up());
}

TEST(Math, EulerRoundTripsIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 350, 0}, {0, 350, 0}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{30, -140.33f, 0}, {30, 219.67f, 0}},
        {{0, 180, 60}, {0, 180, 60}},
        {{10, 20, 30}, {10, 20, 30}},
    };
    // Angles near 360 have a float spacing of about 3e-5, so the default 1e-4 would leave room for
    // just a few rounding steps.
    for (const auto& c : cases) expectNear(Quat::euler(c.in).eulerAngles(), c.out, 2e-3f);
}

TEST(Math, EulerAppliesZThenXThenY) {
    Quat q = Quat::euler(30, 40, 50);
    // The rightmost factor acts first: 50 degrees about forward, then 30 about right, then 40
    // about up.
    Quat manual = Quat::angleAxis(40, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) *
                  Quat::angleAxis(50, Vec3::forward());
    expectNear(q * Vec3{1, 2, 3}, manual * Vec3{1, 2, 3});
}

TEST(Math, LookRotationFacesTheTarget) {
    Vec3 dir = Vec3{3, -1, 2}.normalized();
    expectNear(Quat::lookRotation(dir) * Vec3::forward(), dir);
}

TEST(Math, AngleBetweenTreatsTinyVectorsAsZero) {
    // By direction alone these two are 90 degrees apart; the tiny length is what makes the answer
    // 0.
    EXPECT_FLOAT_EQ(angleBetween(Vec3{1e-9f, 0, 0}, Vec3{0, 1, 0}), 0.0f);
    EXPECT_NEAR(angleBetween(Vec3{1, 0, 0}, Vec3{0, 1, 0}), 90.0f, 1e-4f);
}

TEST(Math, AffineInverseUndoesTrs) {
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 2, 2});
    expectNear(m.inverseAffine().transformPoint(m.transformPoint({4, 5, 6})), {4, 5, 6});
}
