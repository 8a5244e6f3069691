#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/occlusion.h"
#include "platform/render/transforms.h"

using namespace ah;
using namespace ah::render;

namespace {

// An upright rectangle facing the camera at depth z, as two triangles.
std::vector<Vec3> wallAt(float z, float halfW, float halfH, bool flipWinding = false) {
    Vec3 a{-halfW, -halfH, z}, b{halfW, -halfH, z}, c{halfW, halfH, z}, d{-halfW, halfH, z};
    if (flipWinding) return {a, c, b, a, d, c};
    return {a, b, c, a, c, d};
}

// A side wall in the plane x = x0 from z0 to z1: it runs past the camera.
std::vector<Vec3> sideWall(float x0, float z0, float z1, float halfH) {
    Vec3 a{x0, -halfH, z0}, b{x0, -halfH, z1}, c{x0, halfH, z1}, d{x0, halfH, z0};
    return {a, b, c, a, c, d};
}

OcclusionBuffer viewFromOrigin() {
    OcclusionBuffer buf;
    buf.begin(perspectiveGl(60, 16.0f / 9.0f, 0.1f, 500) * viewMatrix({0, 0, 0}, Quat{}));
    return buf;
}

}  // namespace

TEST(OcclusionBuffer, AWallHidesOnlyWhatLiesWhollyBehindItInsideItsOutline) {
    struct Case {
        const char* what;
        Vec3 min, max;
        bool hidden;
    };
    const Case cases[] = {
        {"behind its middle", {-1, -1, 15}, {1, 1, 17}, true},
        {"far behind, small", {3, 1, 60}, {3.5f, 1.5f, 61}, true},
        {"in front of it", {-1, -1, 5}, {1, 1, 6}, false},
        {"through it", {-1, -1, 9}, {1, 1, 11}, false},
        {"laid on its face, as a sign on a wall", {-1, -1, 10.02f}, {1, 1, 10.03f}, false},
        {"behind, peeking past its right edge", {9, -1, 20}, {11, 1, 21}, false},
        {"behind, above its top", {-1, 5.5f, 20}, {1, 7, 21}, false},
        {"reaching the near plane", {-1, -1, -1}, {1, 1, 12}, false},
        {"behind the camera", {-1, -1, -20}, {1, 1, -15}, false},
    };
    for (bool flip : {false, true}) {
        OcclusionBuffer buf = viewFromOrigin();
        EXPECT_FALSE(buf.hidden({-1, -1, 15}, {1, 1, 17})) << "nothing drawn yet";
        buf.addTriangles(wallAt(10, 5, 3, flip));
        EXPECT_EQ(buf.trianglesDrawn(), 2);
        for (const Case& c : cases) EXPECT_EQ(buf.hidden(c.min, c.max), c.hidden) << c.what << (flip ? ", wound the other way" : "");
    }
}

TEST(OcclusionBuffer, AWallRunningPastTheCameraStillHidesTheRoomBesideIt) {
    // A corridor's left wall from behind the camera to far ahead: cut at the
    // near plane, its far part still covers the room behind it.
    OcclusionBuffer buf = viewFromOrigin();
    buf.addTriangles(sideWall(-2, -5, 40, 3));
    EXPECT_TRUE(buf.hidden({-8, -1, 20}, {-4, 1, 24})) << "a room behind the wall";
    EXPECT_FALSE(buf.hidden({-1, -1, 20}, {1, 1, 24})) << "down the corridor";
    EXPECT_FALSE(buf.hidden({-6, -1, 85}, {-4, 1, 90})) << "past the wall's end, seen beyond it";
}

TEST(OcclusionBuffer, WhatPeeksPastAnEdgeByLessThanAPixelIsNotHidden) {
    // The wall's right edge part way across a buffer pixel, past the pixel's
    // centre; a box behind it reaching a little past the edge shows there.
    const float tanHalf = std::tan(30.0f * kDegToRad), aspect = 16.0f / 9.0f;
    auto worldX = [&](float pixel, float z) {
        return (pixel / float(OcclusionBuffer::kWidth) * 2 - 1) * z * tanHalf * aspect;
    };
    const float screenEdge = float(OcclusionBuffer::kWidth);
    struct Case {
        const char* what;
        float wallEdge, boxEdge;  // buffer pixels from the left
        bool hidden;
    };
    const Case cases[] = {
        {"a tenth of a pixel past the edge", 190.75f, 190.85f, false},
        {"wholly inside the edge", 190.75f, 189.15f, true},
        // The last column's centre is covered; the strip beyond it shows what
        // lies behind, off to the screen's side.
        {"at the screen's side, past a wall ending short of it", screenEdge - 0.2f, screenEdge + 40, false},
        {"at the screen's side, behind a wall running past it", screenEdge + 12, screenEdge + 40, true},
    };
    for (const Case& c : cases) {
        OcclusionBuffer buf = viewFromOrigin();
        Vec3 a{-5, -3, 10}, b{worldX(c.wallEdge, 10), -3, 10}, top{b.x, 3, 10}, d{-5, 3, 10};
        buf.addTriangles({a, b, top, a, top, d});
        EXPECT_EQ(buf.hidden({0, -1, 20}, {worldX(c.boxEdge, 20), 1, 21}), c.hidden) << c.what;
    }
}

TEST(OcclusionBuffer, AOneSidedWallSeenFromBehindHidesNothing) {
    // wallAt winds counter-clockwise on screen from the origin: its front
    // faces the camera when the front is counter-clockwise.
    struct Case {
        OcclusionBuffer::Faces faces;
        bool flip;
        bool hides;
    };
    const Case cases[] = {
        {OcclusionBuffer::Faces::CounterClockwise, false, true},
        {OcclusionBuffer::Faces::Clockwise, false, false},
        {OcclusionBuffer::Faces::Clockwise, true, true},
        {OcclusionBuffer::Faces::CounterClockwise, true, false},
        {OcclusionBuffer::Faces::Both, true, true},
    };
    for (const Case& c : cases) {
        OcclusionBuffer buf = viewFromOrigin();
        buf.addTriangles(wallAt(10, 5, 3, c.flip), c.faces);
        EXPECT_EQ(buf.hidden({-1, -1, 15}, {1, 1, 17}), c.hides) << int(c.faces) << (c.flip ? " flipped" : "");
        EXPECT_EQ(buf.trianglesDrawn(), c.hides ? 2 : 0);
    }
}

TEST(OcclusionBuffer, ABoxReachingPastTheScreenIsJudgedByItsPartOnScreen) {
    // A ceiling at height 3 from behind the camera to far ahead, facing
    // down; what lies above it from beside the camera to ahead (its nearest
    // corners far above the top of the screen) is hidden; what reaches
    // through it is not.
    OcclusionBuffer buf = viewFromOrigin();
    Vec3 a{-20, 3, -5}, b{20, 3, -5}, c{20, 3, 60}, d{-20, 3, 60};
    buf.addTriangles({a, b, c, a, c, d});
    EXPECT_TRUE(buf.hidden({-1, 4.5f, 1}, {1, 6, 9})) << "lockers upstairs, overhead and ahead";
    EXPECT_FALSE(buf.hidden({-1, 2, 1}, {1, 6, 9})) << "through the ceiling";
    EXPECT_FALSE(buf.hidden({30, 3.5f, 5}, {32, 5, 6})) << "wholly off screen";
}
