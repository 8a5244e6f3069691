#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/render/shaders.h"

using namespace ah;
using namespace ah::render;
using namespace ah::render::test;

// The mobile target: every shader compiles as GLSL ES 3.00 text, and the
// whole server draws a lit box on a GLES 3.0 context.
TEST(RenderGles, ShadersCompileAndServerDrawsOnGles30) {
    auto window = openTestWindow(GlApi::Gles30, 64, 48);
    if (!window) GTEST_SKIP() << "no GLES 3.0 context on this machine (see the log line above)";
    for (const ShaderSource& src : shaderSources()) {
        std::string error;
        unsigned program = compileProgram(src, GlApi::Gles30, error);
        EXPECT_NE(program, 0u) << error;
    }
    for (const ShaderSource* src : {&litShader(), &depthShader()}) {
        std::string error;
        EXPECT_NE(compileProgram(*src, GlApi::Gles30, error, "#define SKINNED 1\n"), 0u) << error;
    }
    RenderServer rs(*window);
    ASSERT_TRUE(rs.init());
    plainLighting(rs);
    rs.setQualityLevel(5);  // multisampling and shadows go through the ES paths too
    rs.environment().moon.enabled = true;
    MaterialId mat = rs.createMaterial();
    rs.createInstance(rs.createMesh(makeBox()), mat, Mat4{});
    Camera cam = frontCamera();
    rs.renderFrame(&cam);
    Image img = rs.readPixels();
    ASSERT_EQ(img.width, 64);
    EXPECT_GT(pixelAt(img, 32, 24).sum(), 60);
    EXPECT_EQ(pixelAt(img, 1, 1).sum(), 0);
}

// A skinned mesh on GLES 3.0: its joint matrix, not its instance transform,
// moves it.
TEST(RenderGles, SkinnedMeshFollowsItsJointMatrix) {
    auto window = openTestWindow(GlApi::Gles30, 64, 48);
    if (!window) GTEST_SKIP() << "no GLES 3.0 context on this machine (see the log line above)";
    RenderServer rs(*window);
    ASSERT_TRUE(rs.init());
    plainLighting(rs);
    rs.environment().moon.enabled = true;
    rs.setQualityLevel(5);  // the skinned shadow program too
    MeshData box = makeBox({0.5f, 0.5f, 0.5f});
    box.joints.assign(box.positions.size(), Vec4{0, 0, 0, 0});
    box.weights.assign(box.positions.size(), Vec4{1, 0, 0, 0});
    InstanceId inst = rs.createInstance(rs.createMesh(box), rs.createMaterial(), Mat4{});
    Camera cam = frontCamera();
    rs.setInstanceJoints(inst, {Mat4{}});
    rs.renderFrame(&cam);
    EXPECT_GT(pixelAt(rs.readPixels(), 32, 24).sum(), 60);
    rs.setInstanceJoints(inst, {Mat4::trs({1.2f, 0, 0}, {}, {1, 1, 1})});
    rs.renderFrame(&cam);
    Image moved = rs.readPixels();
    EXPECT_EQ(pixelAt(moved, 32, 24).sum(), 0);
    EXPECT_GT(pixelAt(moved, 52, 24).sum(), 60);  // +X is to the right
}
