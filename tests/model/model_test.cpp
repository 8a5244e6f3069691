// Models from glTF files: the loader's conversions and errors on small
// fixtures (tests/model/fixtures, made by make_fixtures.py), clips from the
// file driving an animator, the level check, and a skinned pose drawn in a
// real window matching the clip at a known time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../render/gl_fixture.h"
#include "platform/anim/anim_controller.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/register.h"
#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "platform/level/level.h"
#include "platform/model/model_data.h"
#include "platform/model/model_renderer.h"
#include "platform/model/register.h"
#include "platform/render/render_system.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

const std::string kBar = "tests/model/fixtures/bar.gltf";
const std::string kBroken = "tests/model/fixtures/broken.gltf";
const std::string kLod = "tests/model/fixtures/lod.gltf";

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::setModelAssetRoot(AH_SOURCE_DIR);
        setAnimationAssetRoot(AH_SOURCE_DIR);
    }
};

bool near(Vec3 a, Vec3 b, float eps = 1e-4f) { return (a - b).magnitude() < eps; }

// The bending bar's controller: one state playing the file's clip.
nlohmann::json barController(bool loop = false) {
    return nlohmann::json::parse(R"({"model": ")" + kBar + R"(",
        "clips": {"bend": {"source": "bend", "loop": )" + (loop ? "true" : "false") + R"(}},
        "states": [{"name": "Bend", "clip": "bend"}]})");
}

}  // namespace

TEST_F(ModelTest, LoadsNodesSkinAndClipInTheWorldsFrame) {
    std::string error;
    auto m = model::loadModelFile(kBar, error);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(error.empty());
    int tip = m->findNode("Root/Tip");
    ASSERT_GE(tip, 0);
    EXPECT_EQ(m->nodes[size_t(tip)].parent, m->findNode("Root"));
    EXPECT_TRUE(near(m->nodes[size_t(tip)].translation, {0, 1, 0}));

    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0].joints.size(), 2u);
    // The inverse bind of the tip undoes its rest position.
    EXPECT_TRUE(near(m->skins[0].inverseBind[1].transformPoint({0, 1, 0}), {0, 0, 0}));

    ASSERT_EQ(m->meshes.size(), 1u);
    const render::MeshData& mesh = m->meshes[0].primitives[0].mesh;
    EXPECT_TRUE(mesh.skinned());
    EXPECT_TRUE(mesh.validate().empty()) << mesh.validate();
    // Front faces point out of the column after the mirror.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
             c = mesh.positions[mesh.indices[i + 2]];
        Vec3 n = cross(b - a, c - a);
        if (n.sqrMagnitude() < 1e-10f) continue;
        Vec3 mid = (a + b + c) * (1.0f / 3.0f);
        Vec3 out = mid - Vec3{0, mid.y, 0};
        if (std::fabs(n.y) > 0.9f * n.magnitude()) out = {0, mid.y > 1 ? 1.0f : -1.0f, 0};  // a cap
        ASSERT_GT(dot(n, out), 0) << "triangle " << i / 3 << " faces inwards";
    }
    ASSERT_EQ(m->materials.size(), 1u);
    EXPECT_NEAR(m->materials[0].baseColor.r, 0.9f, 1e-4f);
    ASSERT_EQ(m->images.size(), 1u);
    EXPECT_EQ(m->images[0].width, 2);
    EXPECT_TRUE(m->images[0].consistent());
    EXPECT_EQ(m->imageFiles, std::vector<std::string>{""});

    const model::ModelAnimation* bend = m->findAnimation("bend");
    ASSERT_TRUE(bend);
    EXPECT_FLOAT_EQ(bend->length, 1.0f);
    ASSERT_EQ(bend->channels.size(), 1u);
    // +90 degrees of roll in the game's frame lays the tip's up along -X.
    Quat last = bend->channels[0].quats.back();
    EXPECT_TRUE(near(last * Vec3::up(), {-1, 0, 0}));
}

// A process that never draws keeps what the world reads (nodes, skins,
// clips, image sizes) and lets the vertices and pixels go; wanting them again
// reads the file again instead of handing out the lean copy.
TEST_F(ModelTest, WithoutDrawDataTheWorldsPartsStayAndDrawingReadsItAgain) {
    // A copy of its own, so that no earlier test's shared copy answers.
    const fs::path dir = fs::temp_directory_path() / ("ah-model-lean-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* f : {"bar.gltf", "bar.bin"})
        fs::copy_file(fs::path(AH_SOURCE_DIR) / "tests/model/fixtures" / f, dir / f, fs::copy_options::overwrite_existing);
    const std::string bar = (dir / "bar.gltf").string();
    std::string error;
    model::setModelDrawDataKept(false);
    auto leanBar = model::loadModelFile(bar, error);
    ASSERT_TRUE(leanBar) << error;
    EXPECT_GE(leanBar->findNode("Root/Tip"), 0);
    EXPECT_EQ(leanBar->skins.size(), 1u);
    EXPECT_TRUE(leanBar->findAnimation("bend"));
    ASSERT_EQ(leanBar->images.size(), 1u);
    EXPECT_EQ(leanBar->images[0].width, 2);
    EXPECT_TRUE(leanBar->images[0].pixels.empty());
    ASSERT_EQ(leanBar->meshes.size(), 1u);
    EXPECT_FALSE(leanBar->drawData);
    EXPECT_TRUE(leanBar->meshes[0].primitives[0].mesh.positions.empty());
    // A broken file is the same fault either way.
    EXPECT_FALSE(model::loadModelFile(kBroken, error));

    model::setModelDrawDataKept(true);
    auto whole = model::loadModelFile(bar, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_TRUE(whole->drawData);
    EXPECT_FALSE(whole->meshes[0].primitives[0].mesh.positions.empty());
    EXPECT_EQ(whole->images[0].pixels.size(), 2u * size_t(whole->images[0].height) * 4u);
    EXPECT_EQ(whole->nodes.size(), leanBar->nodes.size());
    EXPECT_EQ(model::loadModelFile(bar, error), whole);  // and that copy is the shared one from now on
    fs::remove_all(dir);
}

TEST_F(ModelTest, FaultyFilesGiveOneLineNamingTheFileAndTheFault) {
    fs::path dir = fs::temp_directory_path() / ("ah_model_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "text.gltf") << "this is not a model";
    // A model's buffer lives in the .bin beside it: the .gltf alone is not a model.
    fs::copy_file(model::resolveModelFile(kBar), dir / "bar.gltf", fs::copy_options::overwrite_existing);
    // An image named by uri is a file beside the model too.
    for (const char* part : {"sheet_left.gltf", "sheet_left.bin"})
        fs::copy_file(model::resolveModelFile(std::string("tests/model/fixtures/") + part), dir / part,
                      fs::copy_options::overwrite_existing);
    struct Case {
        std::string file, fault;
    } cases[] = {
        {"tests/model/fixtures/missing.gltf", "no such model file"},
        {(dir / "text.gltf").string(), "not a readable glTF 2.0 model"},
        {kBroken, "reads past the end of its buffer"},
        {(dir / "bar.gltf").string(), "bar.bin"},
        {(dir / "sheet_left.gltf").string(), "image file 'sheet.png' is missing"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(model::loadModelFile(c.file, error)) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

TEST_F(ModelTest, ControllerClipsFromTheFileDriveTheModelsNodes) {
    std::vector<std::string> errors;
    auto c = parseAnimController(barController(), "bar controller", errors);
    ASSERT_TRUE(c);
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(c->channels.size(), 1u);
    EXPECT_EQ(c->channels[0].path, "Root/Tip");
    EXPECT_FLOAT_EQ(c->clips[0].length, 1.0f);

    // A missing animation or model is reported with its place.
    auto bad = nlohmann::json::parse(R"({"model": ")" + kBar + R"(", "clips": {"x": {"source": "fly"}},
        "states": [{"name": "A", "clip": "x"}]})");
    errors.clear();
    parseAnimController(bad, "bad", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("has no animation 'fly'"), std::string::npos) << errors[0];

    // Headless: the animator poses the renderer's node, no entity in between.
    World world;
    world.setFixedFrameTime(0.25);
    animation(world);
    world.beginBatch();
    Entity& e = world.createEntity("Bar");
    auto& r = e.addComponent<ModelRenderer>();
    r.model = kBar;
    e.addComponent<Animator>().controller = barController();
    world.endBatch();
    ASSERT_TRUE(r.data());
    int tip = r.data()->findNode("Root/Tip");
    world.frame();  // enters the state at time 0
    EXPECT_TRUE(near(r.nodeToEntity(tip).transformVector(Vec3::up()), {0, 1, 0}));
    for (int i = 0; i < 2; ++i) world.frame();  // 0.5 s: 45 degrees
    Vec3 half = r.nodeToEntity(tip).transformVector(Vec3::up());
    EXPECT_TRUE(near(half, Vec3{-1, 1, 0}.normalized(), 1e-3f)) << half.x << " " << half.y;
    for (int i = 0; i < 4; ++i) world.frame();  // past the end: holds the last key
    EXPECT_TRUE(near(r.nodeToEntity(tip).transformVector(Vec3::up()), {-1, 0, 0}, 1e-3f));
    EXPECT_TRUE(near(r.nodeToEntity(tip).transformPoint({0, 0, 0}), {0, 1, 0}));
}

// A socket follows its node through every pose change of the node's parent,
// and through a change of the model above it (reparenting, the renderer
// removed) without a stale answer.
TEST_F(ModelTest, SocketFollowsItsNodeThroughPoseAndHierarchyChanges) {
    World world;
    world.beginBatch();
    Entity& bar = world.createEntity("Bar");
    auto& r = bar.addComponent<ModelRenderer>();
    r.model = kBar;
    Entity& other = world.createEntity("Other");
    other.transform().setPosition({5, 0, 2});
    other.transform().setRotation(Quat::euler(0, 90, 0));
    auto& r2 = other.addComponent<ModelRenderer>();
    r2.model = kBar;
    Entity& hand = world.createEntity("Hand", &bar);
    hand.addComponent<ModelSocket>().node = "Root/Tip";
    world.endBatch();
    ASSERT_TRUE(r.data());
    const int root = r.data()->findNode("Root"), tip = r.data()->findNode("Root/Tip");
    auto tipOf = [&](const ModelRenderer& m) { return m.nodeToWorld(tip).transformPoint({}); };

    world.frame();
    world.frame();
    EXPECT_TRUE(near(hand.transform().position(), tipOf(r)));
    const Vec3 rest = tipOf(r);
    // Only the parent node turns: the tip's matrix must not be the one of before.
    r.setPoseRotation(root, Quat::euler(0, 0, 90));
    world.frame();
    EXPECT_FALSE(near(tipOf(r), rest));
    EXPECT_TRUE(near(hand.transform().position(), tipOf(r)));
    EXPECT_TRUE(near(hand.transform().up(), r.nodeToWorld(tip).transformVector(Vec3::up()).normalized()));

    hand.setParent(&other, false);
    world.frame();
    EXPECT_TRUE(near(hand.transform().position(), tipOf(r2)));

    // The renderer gone: the socket stays where it was, as one without a model.
    const Vec3 held = hand.transform().position();
    world.destroy(r2);
    world.frame();
    other.transform().setPosition({-3, 0, 0});
    world.frame();
    EXPECT_TRUE(near(hand.transform().position(), held + Vec3{-8, 0, -2}));
}

TEST_F(ModelTest, LevelCheckNamesTheObjectOfAMissingOrBrokenModelOrNode) {
    registerAnimComponents(ComponentRegistry::global());
    registerModelComponents(ComponentRegistry::global());
    fs::path dir = fs::temp_directory_path() / ("ah_model_level_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path level = dir / "level.json";
    // A prefab's socket naming a node its model lacks is reported at the
    // instance's own path.
    fs::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs" / "cabinet.json") << R"({"object": {"name": "Cabinet",
      "components": [{"type": "ModelRenderer", "model": ")" + kBar + R"("}],
      "children": [{"name": "Lid", "components": [{"type": "ModelSocket", "node": "Root/Lid"}]}]}})";
    std::ofstream(level) << R"({"objects": [
      {"prefab": "prefabs/cabinet.json", "name": "CabinetA"},
      {"name": "Good", "components": [{"type": "ModelRenderer", "model": ")" + kBar + R"("}],
       "children": [{"name": "Hand", "components": [{"type": "ModelSocket", "node": "Root/Tip"}]}]},
      {"name": "Missing", "components": [{"type": "ModelRenderer", "model": "assets/models/none.gltf"}]},
      {"name": "Broken", "components": [{"type": "ModelRenderer", "model": ")" + kBroken + R"("}]},
      {"name": "Door", "components": [{"type": "ModelRenderer", "model": ")" + kBar + R"("}],
       "children": [{"name": "Hinge", "components": [{"type": "ModelSocket", "node": "Root/Hinge"}]}]},
      {"name": "Posed", "components": [{"type": "ModelRenderer", "model": ")" + kBar + R"("},
        {"type": "Animator", "controller": {"clips": {"c": {"tracks": [
           {"path": "Root/Tip", "rotation": [[0, [0, 0, 0]]]}, {"path": "Root/Elbow", "rotation": [[0, [0, 0, 0]]]}]}},
         "states": [{"name": "A", "clip": "c"}]}}]}
    ]})";
    std::vector<LevelError> errors = checkLevel(level);
    fs::remove_all(dir);
    auto faultsOf = [&](const std::string& object) {
        std::vector<std::string> out;
        for (auto& e : errors)
            if (e.objectPath == object) out.push_back(e.message);
        return out;
    };
    EXPECT_TRUE(faultsOf("Good").empty());
    EXPECT_TRUE(faultsOf("Good/Hand").empty());
    struct Case {
        std::string object, fault;
    } cases[] = {
        {"Missing", "assets/models/none.gltf: no such model file"},
        {"Broken", "broken.gltf: mesh 'Column' primitive 0 POSITION: accessor 0 reads past the end"},
        {"Door/Hinge", "model '" + kBar + "' has no node 'Root/Hinge'"},
        {"CabinetA/Lid", "model '" + kBar + "' has no node 'Root/Lid'"},
        {"Posed", "track target 'Root/Elbow' is neither a child of this object nor a node of its model"},
    };
    for (const Case& c : cases) {
        auto faults = faultsOf(c.object);
        ASSERT_EQ(faults.size(), 1u) << c.object;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}

// The pose a window shows is the clip's at the animator's time: the upright
// column covers the middle above the joint at time 0; at 1 s its upper half
// lies to the left (the world's -X) and the space above the joint is empty.
TEST_F(ModelTest, SkinnedPoseInAWindowMatchesTheClipAtAKnownTime) {
    using render::test::pixelAt;
    constexpr int kW = 96, kH = 96;
    auto window = render::test::openTestWindow(render::GlApi::Desktop33, kW, kH);
    if (!window) GTEST_SKIP() << "no GL 3.3 context on this machine (see the log line above)";
    {
        World world;
        world.setFixedFrameTime(0.25);
        auto& rs = world.addSystem<RenderSystem>(world, *window, RenderSystemConfig{.swap = false});
        ASSERT_TRUE(rs.ok());
        RenderSettingsState& s = renderSettings(world);
        s.ambientLight = {0.8f, 0.8f, 0.8f};
        s.cameraLight = false;
        Entity& cam = world.createEntity("Camera");
        cam.transform().setPosition({0, 1, -4});
        cam.addComponent<Camera>().backgroundColor = {0, 0, 0};
        animation(world);
        world.beginBatch();
        Entity& bar = world.createEntity("Bar");
        bar.addComponent<ModelRenderer>().model = kBar;
        bar.addComponent<Animator>().controller = barController();
        // A socket reads the pose between the animator and the draw; the
        // draw must still see each new pose of a model that stands still.
        world.createEntity("Hand", &bar).addComponent<ModelSocket>().node = "Root/Tip";
        world.endBatch();

        auto capture = [&] {
            rs.requestCapture();
            world.frame();
            return rs.capturedFrame();
        };
        // Screen: x grows to the world's +X; the joint (y = 1) is the middle row.
        auto red = [](render::test::Pixel p) { return p.r > 60 && p.g < p.r / 2; };
        int mid = kW / 2, above = kH / 2 - 12, left = kW / 2 - 15, joint = kH / 2;
        render::Image start = capture();
        EXPECT_TRUE(red(pixelAt(start, mid, above)));
        EXPECT_FALSE(red(pixelAt(start, left, joint - 2)));
        for (int i = 0; i < 3; ++i) world.frame();
        render::Image end = capture();  // 1 s
        EXPECT_FALSE(red(pixelAt(end, mid, above)));
        EXPECT_TRUE(red(pixelAt(end, left, joint - 2)));
        EXPECT_TRUE(red(pixelAt(end, mid, joint + 20)));  // the lower half stays
    }
    window.reset();
}

// A model with "_LOD1" nodes draws them only while the camera is beyond the
// renderer's lodDistance, and its other nodes only nearer.
TEST_F(ModelTest, CoarseNodesDrawOnlyBeyondTheLodDistance) {
    using render::test::pixelAt;
    constexpr int kW = 64, kH = 64;
    auto window = render::test::openTestWindow(render::GlApi::Desktop33, kW, kH);
    if (!window) GTEST_SKIP() << "no GL 3.3 context on this machine (see the log line above)";
    {
        World world;
        auto& rs = world.addSystem<RenderSystem>(world, *window, RenderSystemConfig{.swap = false});
        ASSERT_TRUE(rs.ok());
        RenderSettingsState& s = renderSettings(world);
        s.ambientLight = {0.8f, 0.8f, 0.8f};
        s.cameraLight = false;
        Entity& cam = world.createEntity("Camera");
        Camera& c = cam.addComponent<Camera>();
        c.backgroundColor = {0, 0, 0};
        c.fieldOfView = 10;
        Entity& box = world.createEntity("Box");
        ModelRenderer& r = box.addComponent<ModelRenderer>();
        r.model = kLod;
        r.lodDistance = 10;
        auto centreAt = [&](float distance) {
            cam.transform().setPosition({0, 0, -distance});
            rs.requestCapture();
            world.frame();
            return pixelAt(rs.capturedFrame(), kW / 2, kH / 2);
        };
        struct Case {
            float distance;
            bool coarse;
        } cases[] = {{3, false}, {30, true}, {9.5f, false}, {10.5f, true}};
        for (const Case& k : cases) {
            SCOPED_TRACE(k.distance);
            render::test::Pixel p = centreAt(k.distance);
            EXPECT_EQ(r.drawingLod(), k.coarse);
            if (k.coarse) EXPECT_TRUE(p.g > 60 && p.r < p.g / 2) << int(p.r) << " " << int(p.g);
            else EXPECT_TRUE(p.r > 60 && p.g < p.r / 2) << int(p.r) << " " << int(p.g);
        }
    }
    window.reset();
}


// Models naming one image file by uri (the furniture's sheet): the loader
// reads only its size, the renderer makes one texture of it for all, so their
// static copies merge into one batch, each drawing its own region.
TEST_F(ModelTest, ModelsNamingOneImageFileShareItsTextureAndBatch) {
    std::string error;
    auto left = model::loadModelFile("tests/model/fixtures/sheet_left.gltf", error);
    ASSERT_TRUE(left) << error;
    auto right = model::loadModelFile("tests/model/fixtures/sheet_right.gltf", error);
    ASSERT_TRUE(right) << error;
    ASSERT_EQ(left->images.size(), 1u);
    EXPECT_EQ(left->images[0].width, 2);
    EXPECT_EQ(left->images[0].height, 1);
    EXPECT_TRUE(left->images[0].pixels.empty());
    ASSERT_EQ(left->imageFiles.size(), 1u);
    EXPECT_EQ(fs::path(left->imageFiles[0]), (fs::path(AH_SOURCE_DIR) / "tests/model/fixtures/sheet.png").lexically_normal());
    EXPECT_EQ(right->imageFiles, left->imageFiles);

    using render::test::pixelAt;
    constexpr int kW = 64, kH = 32;
    auto window = render::test::openTestWindow(render::GlApi::Desktop33, kW, kH);
    if (!window) GTEST_SKIP() << "no GL 3.3 context on this machine (see the log line above)";
    {
        World world;
        auto& rs = world.addSystem<RenderSystem>(world, *window, RenderSystemConfig{.swap = false});
        ASSERT_TRUE(rs.ok());
        RenderSettingsState& s = renderSettings(world);
        s.ambientLight = {1, 1, 1};
        s.cameraLight = false;
        Entity& cam = world.createEntity("Camera");
        Camera& c = cam.addComponent<Camera>();
        c.backgroundColor = {0, 0, 0};
        c.fieldOfView = 30;
        // Both in one batching cell (cells start at 0).
        cam.transform().setPosition({1, 0.5f, -4});
        for (auto [name, x] : {std::pair{"left", 0.4f}, std::pair{"right", 1.6f}}) {
            Entity& e = world.createEntity(name);
            e.setStatic(true);
            e.transform().setPosition({x, 0.5f, 0.5f});
            e.addComponent<ModelRenderer>().model = std::string("tests/model/fixtures/sheet_") + name + ".gltf";
        }
        world.frame();
        rs.requestCapture();
        world.frame();
        EXPECT_EQ(rs.server().stats().staticBatches, 1);
        EXPECT_EQ(rs.server().stats().drawCalls, 1);
        render::test::Pixel l = pixelAt(rs.capturedFrame(), kW / 4, kH / 2);
        render::test::Pixel r = pixelAt(rs.capturedFrame(), kW * 3 / 4, kH / 2);
        EXPECT_TRUE(l.r > 100 && l.g < l.r / 3) << int(l.r) << " " << int(l.g);
        EXPECT_TRUE(r.g > 100 && r.r < r.g / 3) << int(r.r) << " " << int(r.g);
    }
    window.reset();
}

// A sheet written again while the game runs (the furniture's generator run
// anew) shows on the next model built over it, and on those already drawn,
// which share its texture; a model file written again is read and drawn anew.
TEST_F(ModelTest, ASheetOrModelWrittenAgainShowsOnTheNextBuild) {
    fs::path dir = fs::temp_directory_path() / ("ah_sheet_reload_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"sheet_left.gltf", "sheet_left.bin", "sheet_right.gltf", "sheet_right.bin", "sheet.png"})
        fs::copy_file(fs::path(AH_SOURCE_DIR) / "tests/model/fixtures" / f, dir / f);
    // Written files get a stamp clearly after the first reads.
    auto later = [](const fs::path& p, int s) { fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(s)); };

    using render::test::pixelAt;
    constexpr int kW = 64, kH = 32;
    auto window = render::test::openTestWindow(render::GlApi::Desktop33, kW, kH);
    if (!window) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no GL 3.3 context on this machine (see the log line above)";
    }
    {
        World world;
        auto& rs = world.addSystem<RenderSystem>(world, *window, RenderSystemConfig{.swap = false});
        ASSERT_TRUE(rs.ok());
        RenderSettingsState& s = renderSettings(world);
        s.ambientLight = {1, 1, 1};
        s.cameraLight = false;
        Entity& cam = world.createEntity("Camera");
        Camera& c = cam.addComponent<Camera>();
        c.backgroundColor = {0, 0, 0};
        c.fieldOfView = 30;
        cam.transform().setPosition({1, 0.5f, -4});
        auto place = [&](const char* name, float x) -> Entity& {
            Entity& e = world.createEntity(name);
            e.transform().setPosition({x, 0.5f, 0.5f});
            e.addComponent<ModelRenderer>().model = (dir / "sheet_left.gltf").string();
            return e;
        };
        auto shot = [&] {
            world.frame();
            rs.requestCapture();
            world.frame();
            return std::pair{pixelAt(rs.capturedFrame(), kW / 4, kH / 2), pixelAt(rs.capturedFrame(), kW * 3 / 4, kH / 2)};
        };
        place("first", 0.4f);
        auto [red, none] = shot();
        EXPECT_TRUE(red.r > 100 && red.g < red.r / 3 && red.b < red.r / 3) << int(red.r) << " " << int(red.g);

        // The sheet's left texel turns blue; a model built after it (a scene
        // loaded again) reads it, and the first one shows it too.
        render::Image blue{2, 1, render::PixelFormat::Rgba8, {20, 20, 230, 255, 20, 230, 20, 255}};
        ASSERT_TRUE(render::writePng((dir / "sheet.png").string(), blue));
        later(dir / "sheet.png", 5);
        place("second", 1.6f);
        auto [a, b] = shot();
        EXPECT_TRUE(a.b > 100 && a.r < a.b / 3) << int(a.r) << " " << int(a.g) << " " << int(a.b);
        EXPECT_TRUE(b.b > 100 && b.r < b.b / 3) << int(b.r) << " " << int(b.g) << " " << int(b.b);

        // The model file itself rewritten (its uvs now on the green texel): a
        // model built after it draws the new file.
        fs::copy_file(dir / "sheet_right.gltf", dir / "sheet_left.gltf", fs::copy_options::overwrite_existing);
        later(dir / "sheet_left.gltf", 10);
        world.destroy(*world.find("second"));
        place("third", 1.6f);
        auto [still, green] = shot();
        EXPECT_TRUE(still.b > 100) << "the first keeps the data it was built from";
        EXPECT_TRUE(green.g > 100 && green.r < green.g / 3 && green.b < green.g / 3)
            << int(green.r) << " " << int(green.g) << " " << int(green.b);
    }
    window.reset();
    fs::remove_all(dir);
}
