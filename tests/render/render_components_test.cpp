// Render components on a real world: renderers, the camera stack, the
// material API and the settings reach a real offscreen context; without a
// renderer the components still keep their state.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/render/render_components.h"
#include "platform/render/render_system.h"

using namespace ah;
using ah::render::test::Pixel;
using ah::render::test::pixelAt;

namespace {

class RenderComponents : public ::testing::Test {
protected:
    static constexpr int kW = 96, kH = 64;
    void SetUp() override {
        window = render::test::openTestWindow(render::GlApi::Desktop33, kW, kH);
        if (!window) GTEST_SKIP() << "no GL 3.3 context on this machine (see the log line above)";
        world = std::make_unique<World>();
        rs = &world->addSystem<RenderSystem>(*world, *window, RenderSystemConfig{.swap = false});
        ASSERT_TRUE(rs->ok());
        // Plain light: a fixed ambient, no camera glow, no moon (no directional Light).
        RenderSettingsState& s = renderSettings(*world);
        s.ambientLight = {0.3f, 0.3f, 0.3f};
        s.cameraLight = false;
    }
    void TearDown() override {
        world.reset();
        window.reset();
    }
    Entity& camera(const char* name, Vec3 pos, Vec3 euler = {}) {
        Entity& e = world->createEntity(name);
        e.transform().setPosition(pos);
        e.transform().setEulerAngles(euler);
        e.addComponent<Camera>().backgroundColor = {0, 0, 0};
        return e;
    }
    MeshRenderer& box(Color color = {1, 1, 1}) {
        Entity& e = world->createEntity("Box");
        auto& r = e.addComponent<MeshRenderer>();
        r.color = color;
        return r;
    }
    render::Image frame() {
        rs->requestCapture();
        world->frame();
        return rs->capturedFrame();
    }
    int centre() { return pixelAt(frame(), kW / 2, kH / 2).sum(); }

    std::unique_ptr<render::Window> window;
    std::unique_ptr<World> world;
    RenderSystem* rs = nullptr;
};

}  // namespace

TEST_F(RenderComponents, BoxShowsAtTheCentreAndFollowsItsObject) {
    camera("Cam", {0, 0, -3});
    MeshRenderer& r = box();
    render::Image img = frame();
    ASSERT_EQ(img.width, kW);
    EXPECT_GT(pixelAt(img, kW / 2, kH / 2).sum(), 200);
    EXPECT_EQ(pixelAt(img, 1, 1).sum(), 0) << "background colour of the camera";

    r.transform().setPosition({5, 0, 0});  // moved by gameplay: out of view
    EXPECT_EQ(centre(), 0);
    r.transform().setPosition({0, 0, 0});
    EXPECT_GT(centre(), 200);

    r.entity().setActive(false);
    EXPECT_EQ(centre(), 0) << "hidden while inactive";
    r.entity().setActive(true);
    r.setEnabled(false);
    EXPECT_EQ(centre(), 0) << "hidden while disabled";
    r.setEnabled(true);
    EXPECT_GT(centre(), 200);

    world->destroy(r.entity());
    EXPECT_EQ(centre(), 0);
    EXPECT_EQ(rs->stats().drawCalls, 0) << "the instance is released";
}

TEST_F(RenderComponents, LatestActivatedCameraTakesTheViewAndGivesItBack) {
    Entity& player = camera("PlayerCam", {0, 0, -3});
    box();
    EXPECT_GT(centre(), 200);

    // The death camera looks away from the box.
    Entity& death = camera("DeathCam", {0, 0, -3}, {0, 180, 0});
    EXPECT_TRUE(death.getComponent<Camera>()->isActiveView());
    EXPECT_EQ(centre(), 0);
    death.setActive(false);
    EXPECT_TRUE(player.getComponent<Camera>()->isActiveView());
    EXPECT_GT(centre(), 200);

    // Re-activating puts it on top again; with every camera off: black.
    death.setActive(true);
    EXPECT_EQ(centre(), 0);
    death.setActive(false);
    player.setActive(false);
    EXPECT_EQ(centre(), 0);
}

TEST_F(RenderComponents, EmissionThroughTheComponentMaterialBrightensTheItem) {
    renderSettings(*world).ambientLight = {0.05f, 0.05f, 0.05f};
    camera("Cam", {0, 0, -3});
    MeshRenderer& r = box({0.3f, 0.3f, 0.3f});
    int off = centre();
    r.material().setKeyword("_EMISSION", true);
    r.material().setColor("_EmissionColor", {0.6f, 0.5f, 0.1f});
    Pixel on = pixelAt(frame(), kW / 2, kH / 2);
    EXPECT_GT(on.sum(), off + 150);
    EXPECT_GT(on.r, on.b);
    r.material().setKeyword("_EMISSION", false);
    EXPECT_EQ(centre(), off);
}

TEST_F(RenderComponents, SettingsReachTheServer) {
    camera("Cam", {0, 0, -3});
    RenderSettingsState& s = renderSettings(*world);
    // Hard mode's fog.
    s.setFog(false);
    s.setFogMode(render::FogMode::ExponentialSquared);
    s.setFogDensity(0.06f);
    s.setFog(true);
    s.setQualityLevel(1);
    world->frame();
    const render::FogSettings& fog = rs->server().fog();
    EXPECT_TRUE(fog.enabled);
    EXPECT_EQ(fog.mode, render::FogMode::ExponentialSquared);
    EXPECT_FLOAT_EQ(fog.density, 0.06f);
    EXPECT_EQ(rs->server().qualityLevel(), 1);

    // A directional light becomes the moon, and only while it is on.
    Entity& moon = world->createEntity("Moon");
    moon.addComponent<Light>().type = LightType::Directional;
    world->frame();
    EXPECT_TRUE(rs->server().environment().moon.enabled);
    moon.setActive(false);
    world->frame();
    EXPECT_FALSE(rs->server().environment().moon.enabled);
}

// ---- headless: no renderer at all ----

TEST(RenderComponentsHeadless, MaterialAndSettingsKeepTheirStateWithoutARenderer) {
    World world;
    Entity& item = world.createEntity("Key");
    MeshRenderer& r = item.addComponent<MeshRenderer>();
    RendererMaterial& m = r.material();
    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
    m.setKeyword("_EMISSION", true);
    m.setColor("_EmissionColor", {1, 1, 1});
    m.setKeyword("_ALPHATEST", true);  // unknown to the shader, still kept
    world.runFrames(3);
    EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(r.emission) << "the field shows what the material API set";
    EXPECT_EQ(m.getColor("_EmissionColor"), Color(1, 1, 1));
    EXPECT_TRUE(m.isKeywordEnabled("_ALPHATEST"));
    m.setKeyword("_EMISSION", false);
    EXPECT_FALSE(r.emission);

    // Quality is clamped to the presets; a level's section sets the fog and
    // names what it could not use.
    RenderSettingsState& s = renderSettings(world);
    s.setQualityLevel(99);
    EXPECT_EQ(s.qualityLevel(), render::RenderServer::qualityLevelCount() - 1);
    std::vector<std::string> errors;
    applyRenderSection(world, Json{{"fog", true}, {"fogMode", 1}, {"fogDensity", "thick"}, {"fogg", 1}}, errors);
    EXPECT_TRUE(s.fog());
    EXPECT_EQ(s.fogMode(), render::FogMode::Exponential);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("fogDensity"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("fogg"), std::string::npos) << errors[1];

    // Unloading the scene returns to its defaults but keeps the quality.
    renderScene(world).sceneUnloading();
    EXPECT_FALSE(s.fog());
    EXPECT_EQ(s.qualityLevel(), render::RenderServer::qualityLevelCount() - 1);
}
