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
