#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>
#include <string>

#include "gl_fixture.h"
#include "platform/render/shaders.h"

using namespace ah;
using namespace ah::render;
using namespace ah::render::test;

// ---- CPU side: meshes, textures, materials ----

struct PrimitiveCase {
    const char* name;
    MeshData mesh;
    bool closed;  // vertex normals must point away from the centre
};

TEST(RenderMesh, PrimitivesAreValidAndWoundClockwiseTowardsTheirNormals) {
    const PrimitiveCase cases[] = {
        {"box", makeBox({1, 2, 3}), true},       {"sphere", makeSphere(), true},
        {"cylinder", makeCylinder(), true},      {"capsule", makeCapsule(0.5f, 2.0f), true},
        {"plane", makePlane({10, 10}, 3), false}, {"quad", makeQuad(), false},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_EQ(m.validate(), "");
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        ASSERT_GT(m.indices.size(), 0u);
        for (size_t i = 0; i < m.normals.size(); ++i) {
            EXPECT_NEAR(m.normals[i].magnitude(), 1.0f, 1e-4f);
            if (c.closed) {
                EXPECT_GT(dot(m.normals[i], m.positions[i]), 0.0f) << "vertex " << i;
            }
        }
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
            Vec3 mean = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            ASSERT_GT(dot(cross(b - a, cc - a), mean), 0.0f) << "triangle " << t / 3;
        }
    }
    // The quad faces a camera that looks along +Z; the plane faces up.
    EXPECT_EQ(makeQuad().normals[0], Vec3(0, 0, -1));
    EXPECT_EQ(makePlane().normals[0], Vec3(0, 1, 0));
}

TEST(RenderMesh, ValidateNamesTheFault) {
    MeshData good = makeQuad();
    good.name = "sign";
    struct Case {
        const char* what;
        void (*spoil)(MeshData&);
        const char* expect;
    } cases[] = {
        {"index out of range", [](MeshData& m) { m.indices[4] = 99; }, "index 4 = 99"},
        {"partial triangle", [](MeshData& m) { m.indices.pop_back(); }, "not a multiple of 3"},
        {"normal count", [](MeshData& m) { m.normals.pop_back(); }, "normal count"},
        {"uv count", [](MeshData& m) { m.uvs.push_back({}); }, "uv count"},
        {"not finite", [](MeshData& m) { m.positions[2].y = NAN; }, "vertex 2"},
        {"empty", [](MeshData& m) { m.positions.clear(); }, "no vertices"},
    };
    for (const Case& c : cases) {
        MeshData m = good;
        c.spoil(m);
        std::string fault = m.validate();
        EXPECT_NE(fault.find("sign"), std::string::npos) << c.what << ": " << fault;
        EXPECT_NE(fault.find(c.expect), std::string::npos) << c.what << ": " << fault;
    }
}

TEST(RenderTexture, ProceduralTexturesAreDeterministicAndTextured) {
    for (Procedural kind : {Procedural::White, Procedural::Wood, Procedural::FloorTiles, Procedural::Concrete,
                            Procedural::Brick, Procedural::Grass, Procedural::Blackboard}) {
        SCOPED_TRACE(proceduralName(kind));
        Image a = makeProceduralTexture(kind, 64, 3);
        ASSERT_TRUE(a.consistent());
        EXPECT_EQ(a.width, 64);
        EXPECT_EQ(a.pixels, makeProceduralTexture(kind, 64, 3).pixels);
        int lo = 255, hi = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 4) {
            lo = std::min<int>(lo, a.pixels[i + 1]);
            hi = std::max<int>(hi, a.pixels[i + 1]);
        }
        if (kind == Procedural::White) {
            EXPECT_EQ(lo, 255);
        } else {
            EXPECT_GT(hi - lo, 10) << "flat texture";
            EXPECT_NE(a.pixels, makeProceduralTexture(kind, 64, 4).pixels) << "seed ignored";
        }
    }
}

TEST(RenderMaterial, KeywordsAndColoursByName) {
    Material m;
    EXPECT_EQ(m.baseColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(m.getColor(kEmissionColorProperty), Color(0, 0, 0, 1));
    m.setColor("_EmissionColor", {1, 0.5f, 0});
    EXPECT_EQ(m.emission(), Color(0, 0, 0, 1)) << "emission needs the keyword";
    m.setKeyword("_EMISSION", true);
    m.setKeyword("_EMISSION", true);
    EXPECT_EQ(m.emission(), Color(1, 0.5f, 0));
    m.setKeyword("_EMISSION", false);
    EXPECT_FALSE(m.isKeywordEnabled("_EMISSION")) << "a second enable must not need a second disable";
    EXPECT_EQ(m.emission(), Color(0, 0, 0, 1));
    m.setColor("_Tint", {0, 1, 0});  // unknown to the shader, still kept
    EXPECT_TRUE(m.hasColor("_Tint"));
    EXPECT_EQ(m.getColor("_Tint"), Color(0, 1, 0));
}

// ---- GPU side: a real context ----

class RenderGl : public ::testing::Test {
protected:
    static constexpr int kW = 96, kH = 64;
    void SetUp() override {
        window = openTestWindow(GlApi::Desktop33, kW, kH);
        if (!window) GTEST_SKIP() << "no GL 3.3 context on this machine (see the log line above)";
        server = std::make_unique<RenderServer>(*window);
        ASSERT_TRUE(server->init());
        plainLighting(*server);
        box = server->createMesh(makeBox());
    }
    void TearDown() override {
        server.reset();
        window.reset();
    }
    Image draw(const Camera& cam) {
        server->renderFrame(&cam);
        return server->readPixels();
    }
    Pixel centre(const Camera& cam) { return pixelAt(draw(cam), kW / 2, kH / 2); }

    std::unique_ptr<Window> window;
    std::unique_ptr<RenderServer> server;
    MeshId box;
};

TEST_F(RenderGl, LitBoxCoversTheCentreAtEveryQualityLevel) {
    server->environment().moon.enabled = true;  // shadows on where the preset has them
    server->createInstance(box, server->createMaterial(), Mat4{});
    Camera cam = frontCamera();
    for (int q = 0; q < RenderServer::qualityLevelCount(); ++q) {
        SCOPED_TRACE(q);
        server->setQualityLevel(q);
        Image img = draw(cam);
        ASSERT_EQ(img.width, kW);
        EXPECT_GT(pixelAt(img, kW / 2, kH / 2).sum(), 200);
        EXPECT_EQ(pixelAt(img, 1, 1).sum(), 0) << "background";
        float scale = RenderServer::qualityPreset(q).resolutionScale;
        EXPECT_EQ(server->stats().targetWidth, int(std::lround(kW * scale)));
    }
    // Seen from behind the camera's back the box is culled by the frustum, not drawn.
    cam.rotation = Quat::euler(0, 180, 0);
    draw(cam);
    EXPECT_EQ(server->stats().instancesCulled, 1);
}

TEST_F(RenderGl, EmissionKeywordBrightensAndSwitchesBackOff) {
    plainLighting(*server, {0.05f, 0.05f, 0.05f});
    Material dark;
    dark.setColor(kColorProperty, {0.3f, 0.3f, 0.3f});
    MaterialId id = server->createMaterial(dark);
    server->createInstance(box, id, Mat4{});
    Camera cam = frontCamera();
    int off = centre(cam).sum();
    server->material(id)->setKeyword(kEmissionKeyword, true);
    server->material(id)->setColor(kEmissionColorProperty, {0.6f, 0.5f, 0.1f});
    Pixel on = centre(cam);
    EXPECT_GT(on.sum(), off + 150);
    EXPECT_GT(on.r, on.b) << "the emission colour shows";
    server->material(id)->setKeyword(kEmissionKeyword, false);
    EXPECT_EQ(centre(cam).sum(), off);
}

TEST_F(RenderGl, FogPullsAFarObjectTowardsTheFogColour) {
    server->createInstance(box, server->createMaterial(), Mat4::trs({0, 0, 30}, {}, {4, 4, 4}));
    Camera cam = frontCamera();
    FogSettings& fog = server->fog();
    fog.color = {0.6f, 0.0f, 0.0f};
    const Pixel fogPixel{int(std::lround(std::pow(0.6f, 1 / 2.2f) * 255)), 0, 0};
    auto gap = [&](Pixel p) {
        return std::abs(p.r - fogPixel.r) + std::abs(p.g - fogPixel.g) + std::abs(p.b - fogPixel.b);
    };
    fog.enabled = false;
    int none = gap(centre(cam));
    fog.enabled = true;
    fog.density = 0.06f;
    fog.mode = FogMode::Exponential;
    int exp1 = gap(centre(cam));
    fog.mode = FogMode::ExponentialSquared;
    int exp2 = gap(centre(cam));
    fog.mode = FogMode::Linear;
    fog.start = 0;
    fog.end = 10;
    int linearPast = gap(centre(cam));
    fog.end = 1000;
    int linearBefore = gap(centre(cam));
    EXPECT_GT(none, 200);
    EXPECT_LT(exp1, none);
    EXPECT_LT(exp2, exp1) << "exp2 at 0.06 fogs a far object more than exp";
    EXPECT_LT(exp2 * 4, none) << "almost all fog: " << exp2 << " of " << none;
    EXPECT_LE(linearPast, 3) << "beyond the end it is the fog colour";
    EXPECT_GT(linearBefore, none - 30);
}

TEST_F(RenderGl, NearestPointLightsWinWhenThePresetLimitsThem) {
    plainLighting(*server, {0, 0, 0});
    server->createInstance(box, server->createMaterial(), Mat4{});
    // Green sits by the camera, red right at the box: red would light it more.
    server->createPointLight({true, {0, 0, -2.2f}, {0, 1, 0}, 2.0f, 6});
    server->createPointLight({true, {0.3f, 0.3f, -1.0f}, {1, 0, 0}, 2.0f, 6});
    Camera cam = frontCamera();
    server->setQualityLevel(0);  // one point light
    ASSERT_EQ(RenderServer::qualityPreset(0).maxPointLights, 1);
    Pixel one = centre(cam);
    EXPECT_GT(one.g, 40);
    EXPECT_EQ(one.r, 0);
    server->setQualityLevel(5);
    Pixel all = centre(cam);
    EXPECT_GT(all.r, 40);
    EXPECT_EQ(server->stats().pointLightsUsed, 2);
}

TEST_F(RenderGl, CameraLightLightsWhatIsAhead) {
    plainLighting(*server, {0, 0, 0});
    server->createInstance(box, server->createMaterial(), Mat4{});
    Camera cam = frontCamera();
    EXPECT_EQ(centre(cam).sum(), 0) << "no light at all";
    server->environment().cameraLight.enabled = true;
    EXPECT_GT(centre(cam).sum(), 150);
    server->environment().cameraLight.range = 2.0f;  // the box is 2.5 away
    EXPECT_EQ(centre(cam).sum(), 0);
}

// Pixels where two frames differ by more than `tolerance` in a channel.
// Merged meshes are transformed on the CPU instead of in the vertex shader,
// which may move a value by a rounding step.
int pixelsApart(const Image& a, const Image& b, int tolerance = 2) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

TEST_F(RenderGl, StaticBatchesDrawTheSamePixelsAsSeparateInstancesThroughChanges) {
    // The same scene in two servers, one merging static instances and one
    // not: a small room with a floor, two brick walls tiled differently and
    // three crates of another colour (one mirrored, which keeps it apart), lit
    // by a point light and the moon's shadows. It sits inside one merging
    // cell, away from the origin.
    struct Scene {
        std::vector<InstanceId> all;
        MaterialId red1;
    };
    const Vec3 o{5, 5, 5};
    auto build = [&](RenderServer& rs) {
        plainLighting(rs);
        Environment& env = rs.environment();
        env.moon.enabled = true;
        env.moon.intensity = 0.6f;
        rs.createPointLight({true, o + Vec3{0.5f, 1.5f, -1.5f}, {1, 0.9f, 0.7f}, 1.5f, 8});
        rs.setQualityLevel(5);
        MeshId cube = rs.createMesh(makeBox());
        TextureId brick = rs.createTexture(makeProceduralTexture(Procedural::Brick, 32));
        auto material = [&](Color c, TextureId tex = {}, Vec2 tiling = {1, 1}) {
            Material m;
            m.setColor(kColorProperty, c);
            m.texture = tex;
            m.tiling = tiling;
            return rs.createMaterial(m);
        };
        const Color grey{0.6f, 0.6f, 0.6f}, red{0.9f, 0.2f, 0.1f};
        Scene sc;
        sc.red1 = material(red);
        auto place = [&](MaterialId m, Vec3 p, Quat r, Vec3 sz) {
            return rs.createInstance(cube, m, Mat4::trs(o + p, r, sz));
        };
        sc.all = {
            place(material({0.3f, 0.5f, 0.3f}), {0, -1, 1}, Quat{}, {6, 0.2f, 6}),
            place(material(grey, brick), {-1.6f, 0, 1.5f}, Quat{}, {0.2f, 2, 3}),
            place(material(grey, brick, {2, 3}), {0, 0, 2.5f}, Quat{}, {3, 2, 0.2f}),
            place(sc.red1, {-0.5f, -0.5f, 0.5f}, Quat::euler(0, 30, 0), {0.6f, 0.6f, 0.6f}),
            place(material(red), {-0.9f, -0.7f, -0.3f}, Quat::euler(0, 10, 0), {0.3f, 0.3f, 0.3f}),
            place(material(red), {0.7f, -0.4f, 1.0f}, Quat::euler(10, -20, 0), {-0.7f, 0.8f, 0.7f}),
        };
        for (InstanceId id : sc.all) rs.setInstanceStatic(id, true);
        return sc;
    };
    RenderServer separate(*window);
    ASSERT_TRUE(separate.init());
    separate.setStaticBatching(false);
    Scene a = build(separate), b = build(*server);
    Camera cam = frontCamera();
    cam.position = o + Vec3{0.3f, 0.4f, -2.5f};

    // Each step changes both scenes, then both must draw alike.
    struct Step {
        const char* name;
        std::function<void(RenderServer&, Scene&)> change;
        int batches;  // merged draws expected afterwards
        int draws;    // all draws, merged or not
    };
    const Step steps[] = {
        // The floor, the walls, the crates (small: merged apart from the
        // floor, in detail cells) and the mirrored crate.
        {"as built", [](RenderServer&, Scene&) {}, 4, 4},
        {"a wall hidden", [](RenderServer& rs, Scene& sc) { rs.setInstanceVisible(sc.all[2], false); }, 4, 4},
        {"the wall back", [](RenderServer& rs, Scene& sc) { rs.setInstanceVisible(sc.all[2], true); }, 4, 4},
        {"a crate recoloured",
         [](RenderServer& rs, Scene& sc) { rs.material(sc.red1)->setColor(kColorProperty, {0.1f, 0.3f, 0.9f}); }, 4,
         4},
        {"the mirrored crate moved",
         [&](RenderServer& rs, Scene& sc) {
             rs.setInstanceTransform(sc.all[5], Mat4::trs(o + Vec3{0.9f, -0.4f, 1.2f}, Quat{}, {0.5f, 0.5f, 0.5f}));
         },
         3, 4},
        {"a wall destroyed", [](RenderServer& rs, Scene& sc) { rs.destroyInstance(sc.all[1]); }, 3, 4},
    };
    Image before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(separate, a);
        step.change(*server, b);
        separate.renderFrame(&cam);
        Image expected = separate.readPixels();
        EXPECT_EQ(separate.stats().staticBatches, 0);
        Image merged = draw(cam);
        EXPECT_EQ(server->stats().staticBatches, step.batches);
        EXPECT_EQ(server->stats().drawCalls, step.draws);
        EXPECT_LE(pixelsApart(expected, merged), kW * kH / 500);
        if (!before.empty()) {
            EXPECT_GT(pixelsApart(before, merged, 10), 20) << "the change shows";
        }
        before = merged;
        // Drawn again unchanged, nothing is rebuilt.
        draw(cam);
        EXPECT_EQ(server->stats().batchesRebuilt, 0);
    }
}

// Dynamic instances at rest (doors that are not swinging) are merged after
// a while, each keeping its own surface values, and one that moves again is
// drawn on its own at once; the pixels match unmerged drawing throughout.
TEST_F(RenderGl, DynamicInstancesMergeAtRestAndLeaveWhenMoved) {
    const Vec3 o{5, 5, 5};  // inside one merging cell
    auto build = [&](RenderServer& rs) {
        plainLighting(rs);
        rs.createPointLight({true, o + Vec3{0.5f, 1.0f, -1.5f}, {1, 0.9f, 0.7f}, 1.5f, 8});
        MeshId cube = rs.createMesh(makeBox());
        std::vector<InstanceId> ids;
        const Color colours[] = {{0.9f, 0.2f, 0.1f}, {0.2f, 0.8f, 0.3f}, {0.8f, 0.8f, 0.8f}};
        for (int i = 0; i < 3; ++i) {
            Material m;
            m.setColor(kColorProperty, colours[i]);
            m.specular = 0.2f * float(i);
            m.shininess = 8.0f + 30.0f * float(i);
            if (i == 2) {
                m.setKeyword(kEmissionKeyword, true);
                m.setColor(kEmissionColorProperty, {0.3f, 0.1f, 0.0f});
            }
            ids.push_back(rs.createInstance(cube, rs.createMaterial(m),
                                            Mat4::trs(o + Vec3{-0.8f + 0.8f * float(i), 0, 0.5f}, Quat{}, {0.6f, 0.6f, 0.6f})));
        }
        return ids;
    };
    RenderServer separate(*window);
    ASSERT_TRUE(separate.init());
    separate.setStaticBatching(false);
    auto a = build(separate), b = build(*server);
    Camera cam = frontCamera();
    cam.position = cam.position + o;
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        separate.renderFrame(&cam);
        Image expected = separate.readPixels();
        EXPECT_LE(pixelsApart(expected, draw(cam)), kW * kH / 500);
    };
    same("just made");
    EXPECT_EQ(server->stats().drawCalls, 3);
    for (int i = 0; i < 40; ++i) server->renderFrame(&cam);
    same("at rest");
    EXPECT_EQ(server->stats().staticBatches, 1);
    EXPECT_EQ(server->stats().drawCalls, 1);
    for (auto* ids : {&a, &b}) {
        RenderServer& rs = ids == &a ? separate : *server;
        rs.setInstanceTransform((*ids)[1], Mat4::trs(o + Vec3{0, 0.3f, 0.5f}, Quat::euler(0, 25, 0), {0.6f, 0.6f, 0.6f}));
    }
    same("one moved");
    EXPECT_EQ(server->stats().staticBatches, 1);
    EXPECT_EQ(server->stats().drawCalls, 2);
    server->setRestBatching(false);
    same("rest batching off");
    EXPECT_EQ(server->stats().drawCalls, 3);
}

// Small things beyond the preset's detail distance are left out; large ones
// and skinned ones (a pursuer) are drawn however far they are.
TEST_F(RenderGl, SmallThingsFarAwayAreLeftOutByTheDetailDistance) {
    MaterialId m = server->createMaterial();
    MeshData skinnedBox = makeBox();
    skinnedBox.joints.assign(skinnedBox.positions.size(), Vec4{0, 0, 0, 0});
    skinnedBox.weights.assign(skinnedBox.positions.size(), Vec4{1, 0, 0, 0});
    MeshId skinned = server->createMesh(skinnedBox);
    Camera cam = frontCamera();
    const float far = 40.0f;  // beyond Medium's detail distance, within High's
    ASSERT_LT(RenderServer::qualityPreset(3).detailDistance, far - 1);
    ASSERT_GT(RenderServer::qualityPreset(5).detailDistance, far + 1);
    InstanceId small = server->createInstance(box, m, Mat4::trs({0, 0, far}, Quat{}, {0.5f, 0.5f, 0.5f}));
    server->setInstanceStatic(small, true);
    server->createInstance(box, m, Mat4::trs({3, 0, far}, Quat{}, {3, 3, 3}));
    InstanceId pursuer = server->createInstance(skinned, m, Mat4::trs({-3, 0, far}, Quat{}, {0.5f, 0.5f, 0.5f}));
    server->setInstanceJoints(pursuer, {Mat4{}});
    server->setQualityLevel(3);
    server->renderFrame(&cam);
    EXPECT_EQ(server->stats().drawCalls, 2) << "the large box and the pursuer";
    EXPECT_EQ(server->stats().instancesCulled, 1);
    server->setQualityLevel(5);
    server->renderFrame(&cam);
    EXPECT_EQ(server->stats().drawCalls, 3);
    server->setQualityLevel(3);
    server->setInstanceTransform(small, Mat4::trs({0, 0, 10}, Quat{}, {0.5f, 0.5f, 0.5f}));
    server->renderFrame(&cam);
    EXPECT_EQ(server->stats().drawCalls, 3) << "near, it is drawn";
}

// The depth pre-pass (on by default) draws the same pixels as shading every
// surface in turn: overlapping boxes, a mirrored one, a double-sided quad, a
// skinned box and a sheet too dense for the pre-pass to take all of them,
// back to front so the lit pass alone would overdraw.
TEST_F(RenderGl, DepthPrepassDrawsTheSamePixels) {
    auto build = [](RenderServer& rs) {
        plainLighting(rs);
        rs.environment().moon.enabled = true;
        rs.setQualityLevel(5);
        rs.createPointLight({true, {0.5f, 1.5f, -1.5f}, {1, 0.9f, 0.7f}, 1.5f, 8});
        MeshId cube = rs.createMesh(makeBox());
        MeshData skinned = makeBox({0.4f, 0.4f, 0.4f});
        skinned.joints.assign(skinned.positions.size(), Vec4{0, 0, 0, 0});
        skinned.weights.assign(skinned.positions.size(), Vec4{1, 0, 0, 0});
        auto material = [&](Color c, bool twoSided = false) {
            Material m;
            m.setColor(kColorProperty, c);
            m.doubleSided = twoSided;
            return rs.createMaterial(m);
        };
        rs.createInstance(cube, material({0.3f, 0.5f, 0.3f}), Mat4::trs({0, 0, 3}, Quat{}, {4, 3, 0.2f}));
        rs.createInstance(cube, material({0.9f, 0.2f, 0.1f}), Mat4::trs({-0.4f, 0, 1.5f}, Quat::euler(0, 30, 0), {1, 1, 1}));
        rs.createInstance(cube, material({0.2f, 0.3f, 0.9f}), Mat4::trs({0.5f, 0.2f, 1}, Quat{}, {-0.7f, 0.8f, 0.7f}));
        rs.createInstance(rs.createMesh(makeQuad({1, 1})), material({0.9f, 0.9f, 0.2f}, true),
                          Mat4::trs({0.2f, -0.3f, 0.4f}, Quat::euler(0, 160, 0), {1, 1, 1}));
        InstanceId s = rs.createInstance(rs.createMesh(skinned), material({0.8f, 0.8f, 0.8f}), Mat4{});
        rs.setInstanceJoints(s, {Mat4::trs({-0.6f, 0.5f, 0.2f}, Quat::euler(20, 0, 0), {1, 1, 1})});
        // A dense sheet nearest the camera spends the pre-pass's budget of
        // triangles by itself: the rest write their depth in the lit pass.
        rs.createInstance(rs.createMesh(makePlane({0.8f, 0.8f}, 160)), material({0.6f, 0.2f, 0.7f}, true),
                          Mat4::trs({0.6f, -0.4f, -0.5f}, Quat::euler(-80, 0, 0), {1, 1, 1}));
    };
    EXPECT_TRUE(server->depthPrepass());
    RenderServer plain(*window);
    ASSERT_TRUE(plain.init());
    plain.setDepthPrepass(false);
    build(plain);
    build(*server);
    Camera cam = frontCamera();
    plain.renderFrame(&cam);
    Image expected = plain.readPixels();
    Image withPrepass = draw(cam);
    EXPECT_EQ(pixelsApart(expected, withPrepass, 2), 0);
    EXPECT_GT(pixelAt(withPrepass, kW / 2, kH / 2).sum(), 60);
}

// A merged batch draws only its members in view and not hidden: the box
// behind the wall (a batch of its own, nearer) is left out of the boxes'
// draw, the one beside it drawn, and the picture is the same.
TEST_F(RenderGl, MembersOfABatchHiddenBehindAWallAreLeftOutOfItsDraw) {
    auto build = [](RenderServer& rs) {
        plainLighting(rs);
        rs.setQualityLevel(3);
        MeshId cube = rs.createMesh(makeBox());
        Material wallLook;
        wallLook.doubleSided = true;  // not merged with the boxes
        MaterialId wall = rs.createMaterial(wallLook);
        MaterialId thing = rs.createMaterial();
        auto place = [&](MaterialId m, Vec3 at, Vec3 size) {
            rs.setInstanceStatic(rs.createInstance(cube, m, Mat4::trs(at, Quat{}, size)), true);
        };
        place(wall, {0.5f, 0.5f, 3}, {3, 3, 0.2f});
        place(thing, {0.5f, 0.5f, 6}, {1, 1, 1});  // behind the wall
        place(thing, {4, 0.5f, 6}, {1, 1, 1});     // beside it, in view
    };
    RenderServer plain(*window);
    ASSERT_TRUE(plain.init());
    plain.setOcclusionCulling(false);
    build(plain);
    build(*server);
    Camera cam = frontCamera();
    plain.renderFrame(&cam);
    Image expected = plain.readPixels();
    EXPECT_EQ(plain.stats().triangles, 36);
    Image culled = draw(cam);
    EXPECT_EQ(server->stats().staticBatches, 2);
    EXPECT_EQ(server->stats().triangles, 24);
    EXPECT_EQ(server->stats().occluded, 1);
    EXPECT_EQ(pixelsApart(expected, culled, 0), 0);
}

TEST_F(RenderGl, OverlayQuadsLandInScreenPixelsWithClipAndSubImageUpdates) {
    // A 4x4 coverage texture, empty; then its top-right 2x2 filled in.
    Image atlas{4, 4, PixelFormat::Alpha8, std::vector<uint8_t>(16, 0)};
    TextureId tex = server->createTexture(atlas, {false, false, false});
    ASSERT_TRUE(server->updateTexture(tex, 2, 0, {2, 2, PixelFormat::Alpha8, std::vector<uint8_t>(4, 255)}));
    EXPECT_FALSE(server->updateTexture(tex, 3, 3, {2, 2, PixelFormat::Alpha8, std::vector<uint8_t>(4, 255)}));

    server->overlayQuad({0, 0, 16, 16}, {0, 0, 1, 1}, {1, 0, 0, 1}, tex);
    server->setOverlayClip({40, 20, 10, 10});
    server->overlayQuad({30, 10, 40, 40}, {0, 0, 1, 1}, {0, 1, 0, 1});
    server->renderFrame(nullptr);
    Image img = server->readPixels();
    EXPECT_EQ(pixelAt(img, 12, 2).r, 255) << "filled texels are top-right of the quad";
    EXPECT_EQ(pixelAt(img, 2, 2).sum(), 0) << "empty texels stay transparent";
    EXPECT_EQ(pixelAt(img, 12, 12).sum(), 0);
    EXPECT_EQ(pixelAt(img, 45, 25).g, 255) << "inside the clip";
    EXPECT_EQ(pixelAt(img, 35, 15).sum(), 0) << "quad but outside the clip";
    EXPECT_EQ(pixelAt(img, 60, 40).sum(), 0);

    // The screenshot is the same image, top row first, through a PNG file.
    std::string path = testing::TempDir() + "render_test_shot.png";
    server->overlayQuad({0, 0, 16, 16}, {0, 0, 1, 1}, {1, 0, 0, 1}, tex);
    server->renderFrame(nullptr);
    ASSERT_TRUE(server->screenshot(path));
    Image png = readPng(path);
    ASSERT_EQ(png.width, kW);
    ASSERT_EQ(png.height, kH);
    EXPECT_EQ(pixelAt(png, 12, 2).r, 255);
    EXPECT_EQ(pixelAt(png, 12, kH - 3).sum(), 0);
    std::remove(path.c_str());
}

// A held frame is put into the window by the next frame, before that
// one's first draw, and presented then: the window shows each frame as an
// unheld one would, one frame later. A texture destroyed meanwhile still
// draws the held frame's overlay; a read-back puts the held frame in.
TEST_F(RenderGl, AHeldFrameIsPutIntoTheWindowAndPresentedByTheNext) {
    server->createInstance(box, server->createMaterial(), Mat4{});
    Image red{1, 1, PixelFormat::Rgba8, {255, 0, 0, 255}};
    auto frame = [&](const Camera& cam, TextureId tex, std::function<void()> present, bool hold) {
        server->overlayQuad({0, 0, 8, 8}, {0, 0, 1, 1}, {1, 1, 1, 1}, tex);
        server->renderFrame(&cam, present, hold);
    };
    Camera near = frontCamera(), far = frontCamera();
    far.position = {0.5f, 0, -6};
    TextureId tex = server->createTexture(red, {false, false, false});
    frame(near, tex, {}, false);
    Image nearShown = server->readPixels();
    frame(far, server->whiteTexture(), {}, false);
    Image farShown = server->readPixels();
    ASSERT_GT(pixelsApart(nearShown, farShown, 2), 100) << "the two views must differ";
    EXPECT_EQ(pixelAt(nearShown, 3, 3).r, 255);

    std::vector<Image> presented;
    auto present = [&] { presented.push_back(server->readPixels()); };
    frame(near, tex, present, true);
    EXPECT_TRUE(presented.empty()) << "held, not presented";
    server->destroyTexture(tex);
    frame(far, server->whiteTexture(), present, true);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(pixelsApart(presented[0], nearShown, 0), 0) << "the held frame, as drawn unheld";
    EXPECT_EQ(pixelsApart(server->readPixels(), farShown, 2), 0) << "a read-back puts the held frame in";
    server->renderFrame(nullptr, present, false);  // unheld: the one held goes first
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(pixelsApart(presented[1], farShown, 2), 0);
}

TEST_F(RenderGl, BadDataAndStaleHandlesAreReportedNotFatal) {
    MeshData broken = makeQuad();
    broken.indices[0] = 1000;
    MeshId mesh = server->createMesh(broken);
    EXPECT_TRUE(mesh.valid());
    TextureId tex = server->createTexture(Image{8, 8, PixelFormat::Rgba8, {1, 2, 3}});
    EXPECT_TRUE(tex.valid());
    Material m;
    m.texture = tex;
    MaterialId mat = server->createMaterial(m);
    server->createInstance(mesh, mat, Mat4{});
    InstanceId gone = server->createInstance(box, mat, Mat4{});
    server->destroyInstance(gone);
    server->destroyInstance(gone);
    server->setInstanceTransform(gone, Mat4{});
    MaterialId staleMat = server->createMaterial();
    server->destroyMaterial(staleMat);
    EXPECT_EQ(server->material(staleMat), nullptr);
    server->createInstance(box, staleMat, Mat4::trs({0, 0, 0}, {}, {2, 2, 2}));
    server->setQualityLevel(42);
    EXPECT_EQ(server->qualityLevel(), RenderServer::qualityLevelCount() - 1);
    Camera cam = frontCamera();
    EXPECT_EQ(centre(cam).sum(), 0) << "nothing drawable is left";
    EXPECT_EQ(server->stats().drawCalls, 0);
}

// The desktop context compiles the same sources the GLES test compiles.
TEST_F(RenderGl, ShadersCompileAsGl33Core) {
    for (const ShaderSource& src : shaderSources()) {
        std::string error;
        EXPECT_NE(compileProgram(src, GlApi::Desktop33, error), 0u) << error;
    }
    for (const ShaderSource* src : {&litShader(), &depthShader()}) {
        std::string error;
        EXPECT_NE(compileProgram(*src, GlApi::Desktop33, error, "#define SKINNED 1\n"), 0u) << error;
    }
}
