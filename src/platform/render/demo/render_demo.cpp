// Renders a night-time classroom to a PNG, or times a field of boxes.
//
//   ah_render_demo [--out room.png] [--size 1280x720] [--quality 0-5] [--fog] [--gles]
//   ah_render_demo --bench [--boxes 500] [--frames 60] [--size 1280x720] [--quality 0-5]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/render/render_server.h"
#include "platform/render/gl.h"

using namespace ah;
using namespace ah::render;

namespace {

// One handle per primitive shape, so the room's many instances share four meshes and differ in
// transform and material.
struct Scene {
    MeshId box, plane, sphere, cylinder;
};

MaterialId textured(RenderServer& rs, TextureId tex, Color color, Vec2 tiling, float specular = 0.1f) {
    Material m;
    m.texture = tex;
    m.setColor(kColorProperty, color);
    m.tiling = tiling;
    m.specular = specular;
    return rs.createMaterial(m);
}

// The wall arithmetic in buildRoom treats a box as one unit wide and centred on its origin, so
// size is the full extent and pos the middle of the box.
void place(RenderServer& rs, MeshId mesh, MaterialId mat, Vec3 pos, Vec3 size, Vec3 euler = {}) {
    rs.createInstance(mesh, mat, Mat4::trs(pos, Quat::euler(euler), size));
}

// Fills an initialised server with the classroom, its materials and lights, and returns the camera
// to view it with. Instances and lights stay in the server; the shape handles in s are needed just
// while building.
Camera buildRoom(RenderServer& rs, bool fog) {
    Scene s{rs.createMesh(makeBox()), rs.createMesh(makePlane({1, 1}, 4)), rs.createMesh(makeSphere()),
            rs.createMesh(makeCylinder())};
    auto tex = [&](Procedural p) { return rs.createTexture(makeProceduralTexture(p, 256, 7)); };
    TextureId tiles = tex(Procedural::FloorTiles), brick = tex(Procedural::Brick), wood = tex(Procedural::Wood),
              concrete = tex(Procedural::Concrete), board = tex(Procedural::Blackboard), grass = tex(Procedural::Grass);

    MaterialId floorMat = textured(rs, tiles, {1, 1, 1}, {4, 4}, 0.3f);
    MaterialId brickMat = textured(rs, brick, {0.9f, 0.9f, 0.9f}, {3, 1.5f});
    MaterialId woodMat = textured(rs, wood, {1, 1, 1}, {1, 1}, 0.25f);
    MaterialId concreteMat = textured(rs, concrete, {0.8f, 0.8f, 0.85f}, {3, 3});
    MaterialId boardMat = textured(rs, board, {1, 1, 1}, {1, 1}, 0.05f);
    MaterialId grassMat = textured(rs, grass, {1, 1, 1}, {20, 20});
    // With no texture the surface counts as plain white, so the dark metal look comes from the
    // colour and the strong specular alone.
    MaterialId metalMat = textured(rs, TextureId{}, {0.25f, 0.27f, 0.3f}, {1, 1}, 0.6f);

    // A 12 x 4 x 12 classroom with its far wall at z = 6.
    const float w = 12, h = 4, d = 12;
    place(rs, s.plane, floorMat, {0, 0, 0}, {w, 1, d});
    // The grass also runs under the room, so it lies 0.02 below the floor; at equal height the two
    // planes would flicker against each other in the depth test.
    place(rs, s.plane, grassMat, {0, -0.02f, 0}, {80, 1, 80});
    // The slab is 0.2 thick, so centring it 0.1 above h puts its underside exactly at the ceiling
    // height of 4. The walls are pushed outwards by 0.1 for the same reason.
    place(rs, s.box, concreteMat, {0, h + 0.1f, 0}, {w, 0.2f, d});
    place(rs, s.box, brickMat, {0, h / 2, d / 2 + 0.1f}, {w, h, 0.2f});
    place(rs, s.box, brickMat, {-w / 2 - 0.1f, h / 2, 0}, {0.2f, h, d});
    // Right wall with a window gap the moon shines through.
    place(rs, s.box, brickMat, {w / 2 + 0.1f, 0.6f, 0}, {0.2f, 1.2f, d});
    // The lower strip ends at y = 1.2 and this one starts at 3.0, which leaves an opening 1.8
    // high. The two side pieces below fill z from -6 to -3 and from 3 to 6, so the window is 6
    // wide.
    place(rs, s.box, brickMat, {w / 2 + 0.1f, 3.5f, 0}, {0.2f, 1.0f, d});
    place(rs, s.box, brickMat, {w / 2 + 0.1f, 2.1f, -4.5f}, {0.2f, 1.8f, 3});
    place(rs, s.box, brickMat, {w / 2 + 0.1f, 2.1f, 4.5f}, {0.2f, 1.8f, 3});
    // The window's centre bar is 0.25 deep against the wall's 0.2, so it stands out slightly on
    // both sides.
    place(rs, s.box, metalMat, {w / 2 + 0.1f, 2.1f, 0}, {0.25f, 1.8f, 0.12f});
    // Blackboard on the far wall.
    place(rs, s.box, woodMat, {0, 2.2f, d / 2 - 0.02f}, {5.2f, 1.9f, 0.06f});
    // The board's back meets the wooden frame's front at z = 5.95, and its own front is at 5.91,
    // nearer the room. Being 0.2 smaller each way, it leaves a wooden border of 0.1.
    place(rs, s.box, boardMat, {0, 2.2f, d / 2 - 0.07f}, {5.0f, 1.7f, 0.04f});

    // Rows of desks with chairs.
    for (int row = 0; row < 3; ++row)
        for (int col = -1; col <= 1; ++col) {
            // Columns stand at x = -3.2, 0 and 3.2, rows at z = 2.5, -0.1 and -2.7, so row 0 is
            // nearest the blackboard.
            Vec3 base{float(col) * 3.2f, 0, 2.5f - float(row) * 2.6f};
            // The top spans y 0.72 to 0.78 and the legs reach 0.74, so they end inside the wood
            // with no visible gap.
            place(rs, s.box, woodMat, base + Vec3{0, 0.75f, 0}, {1.4f, 0.06f, 0.7f});
            for (float lx : {-0.62f, 0.62f})
                for (float lz : {-0.28f, 0.28f})
                    place(rs, s.box, metalMat, base + Vec3{lx, 0.37f, lz}, {0.05f, 0.74f, 0.05f});
            // The chair sits on the side away from the blackboard, and its backrest is offset
            // further the same way, so it faces the board.
            Vec3 chair = base + Vec3{0, 0, -0.75f};
            place(rs, s.box, woodMat, chair + Vec3{0, 0.45f, 0}, {0.5f, 0.05f, 0.5f});
            place(rs, s.box, woodMat, chair + Vec3{0, 0.75f, -0.23f}, {0.5f, 0.5f, 0.04f}, {-5, 0, 0});
            for (float lx : {-0.22f, 0.22f})
                for (float lz : {-0.22f, 0.22f})
                    place(rs, s.box, metalMat, chair + Vec3{lx, 0.22f, lz}, {0.04f, 0.44f, 0.04f});
        }
    // The teacher's desk and the item on it that gameplay highlights.
    place(rs, s.box, woodMat, {-3.5f, 0.8f, 4.3f}, {2.0f, 0.08f, 0.9f});
    place(rs, s.box, woodMat, {-3.5f, 0.4f, 4.7f}, {2.0f, 0.8f, 0.06f});
    Material key;
    key.setColor(kColorProperty, {0.8f, 0.65f, 0.1f});
    key.specular = 0.8f;
    key.shininess = 64;
    // The keyword has to be on as well as the colour set: emission() returns black without it.
    key.setKeyword(kEmissionKeyword, true);
    key.setColor(kEmissionColorProperty, {0.55f, 0.42f, 0.08f});
    MaterialId keyMat = rs.createMaterial(key);
    place(rs, s.sphere, keyMat, {-3.2f, 0.95f, 4.2f}, {0.18f, 0.18f, 0.18f});
    place(rs, s.cylinder, keyMat, {-3.45f, 0.9f, 4.2f}, {0.05f, 0.15f, 0.05f}, {0, 0, 90});
    // An exit sign over the door and a bucket in the corner.
    Material exitSign;
    exitSign.setColor(kColorProperty, {0.05f, 0.3f, 0.08f});
    exitSign.setKeyword(kEmissionKeyword, true);
    exitSign.setColor(kEmissionColorProperty, {0.1f, 0.9f, 0.25f});
    place(rs, s.box, rs.createMaterial(exitSign), {-5.88f, 3.2f, -4}, {0.05f, 0.3f, 0.8f});
    place(rs, s.cylinder, metalMat, {5.3f, 0.25f, 5.3f}, {0.5f, 0.25f, 0.5f});

    // Light: the moon through the window, the sign's green spill, the player's glow.
    Environment& env = rs.environment();
    env.ambient = {0.025f, 0.028f, 0.045f};
    env.moon = {};
    env.moon.direction = {-0.8f, -0.55f, 0.25f};
    env.moon.intensity = 0.6f;
    // Emission brightens just the surface that has it, so the sign and the glowing item each get a
    // point light close by to tint their surroundings.
    rs.createPointLight({true, {-5.4f, 3.0f, -4}, {0.2f, 1.0f, 0.35f}, 0.9f, 4.5f});
    rs.createPointLight({true, {-3.2f, 1.2f, 4.0f}, {1.0f, 0.75f, 0.3f}, 0.6f, 2.5f});
    env.cameraLight.intensity = 1.1f;
    env.cameraLight.outerAngle = 60;
    env.fog.enabled = fog;
    env.fog.mode = FogMode::ExponentialSquared;
    env.fog.density = 0.06f;  // the Hard mode's fog
    env.fog.color = {0.015f, 0.017f, 0.025f};

    Camera cam;
    cam.position = {5.2f, 1.7f, -5.6f};
    cam.rotation = Quat::euler(10, -32, 0);
    cam.fieldOfView = 65;
    // Matching the background to the fog colour lets distant geometry fade into it without an
    // edge. It is used with fog off too.
    cam.background = env.fog.color;
    return cam;
}

// Builds the benchmark scene: count boxes on a near-square grid, with materials, heights and turns
// derived from the index, so equal counts give equal scenes and timings can be compared.
Camera buildBoxes(RenderServer& rs, int count) {
    MeshId box = rs.createMesh(makeBox());
    MeshId floor = rs.createMesh(makePlane({1, 1}, 1));
    TextureId tex[] = {rs.createTexture(makeProceduralTexture(Procedural::Brick)),
                       rs.createTexture(makeProceduralTexture(Procedural::Wood)),
                       rs.createTexture(makeProceduralTexture(Procedural::Concrete))};
    MaterialId mats[3];
    for (int i = 0; i < 3; ++i) mats[i] = textured(rs, tex[i], {1, 1, 1}, {1, 1});
    place(rs, floor, textured(rs, rs.createTexture(makeProceduralTexture(Procedural::FloorTiles)), {1, 1, 1}, {30, 30}),
          {0, 0, 0}, {120, 1, 120});
    // Finds the smallest side whose square holds count: 500 boxes give 23, since 22 * 22 is 484.
    // Starting at 1 keeps the divisor below nonzero.
    int side = 1;
    while (side * side < count) ++side;
    for (int i = 0; i < count; ++i) {
        // With side 23, i = 30 is column 7, row 1: x = (7 - 11) * 2.5 = -10 and z = 2.5 - 4 =
        // -1.5.
        float x = float(i % side - side / 2) * 2.5f, z = float(i / side) * 2.5f - 4.0f;
        place(rs, box, mats[i % 3], {x, 0.6f, z}, {1.2f, 1.2f + float(i % 5) * 0.3f, 1.2f}, {0, float(i * 37 % 90), 0});
    }
    // Four columns by three rows: x = -12, -4, 4, 12 and z = 0, 10, 20.
    for (int i = 0; i < 12; ++i)
        rs.createPointLight({true, {float(i % 4) * 8.0f - 12.0f, 2.5f, float(i / 4) * 10.0f}, {1, 0.85f, 0.6f}, 1.0f, 9});
    rs.environment().moon.intensity = 0.4f;
    Camera cam;
    cam.position = {0, 4, -10};
    cam.rotation = Quat::euler(18, 0, 0);
    return cam;
}

}  // namespace

// Parses the options, opens a hidden window, then either saves one picture or runs the benchmark.
// Exit codes are 2 for an unknown option, 1 when the window, renderer or screenshot fails, and 0
// otherwise.
int main(int argc, char** argv) {
    std::string out = "room.png";
    int width = 1280, height = 720, quality = 5, boxes = 500, frames = 60;
    bool fog = false, bench = false, gles = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value so the loop does not read it as an option. At the end of the
        // arguments it yields an empty string, so a trailing --size keeps the default dimensions.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") out = next();
        else if (a == "--size") std::sscanf(next(), "%dx%d", &width, &height);
        else if (a == "--quality") quality = std::atoi(next());
        else if (a == "--boxes") boxes = std::atoi(next());
        else if (a == "--frames") frames = std::atoi(next());
        else if (a == "--fog") fog = true;
        else if (a == "--bench") bench = true;
        else if (a == "--gles") gles = true;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    WindowConfig wc;
    wc.width = width;
    wc.height = height;
    wc.hidden = true;
    // Waiting for the display's refresh in swap() would otherwise be counted in the benchmark
    // times.
    wc.vsync = false;
    wc.api = gles ? GlApi::Gles30 : GlApi::Desktop33;
    auto window = Window::create(wc);
    if (!window) return 1;
    RenderServer rs(*window);
    // GL entry points come from a current context, so the window has to exist first; the scene
    // builders run after init() succeeds.
    if (!rs.init()) return 1;
    rs.setQualityLevel(quality);

    if (!bench) {
        Camera cam = buildRoom(rs, fog);
        rs.renderFrame(&cam);
        bool ok = rs.screenshot(out);
        log::info("render demo: wrote ", out, " (", rs.stats().drawCalls, " draws, ", rs.stats().triangles, " triangles)");
        return ok ? 0 : 1;
    }

    Camera cam = buildBoxes(rs, boxes);
    for (int i = 0; i < 3; ++i) {  // warm up: targets, shader variants, shadow map
        rs.renderFrame(&cam);
        glFinish();
    }
    double total = 0, worst = 0;
    for (int i = 0; i < frames; ++i) {
        // Turns half a degree per frame, 0 to 29.5 over 60 frames, so the timing covers changing
        // views and not a single one.
        cam.rotation = Quat::euler(18, float(i) * 0.5f, 0);
        auto t0 = std::chrono::steady_clock::now();
        rs.renderFrame(&cam);
        // Blocks until the GPU has finished, so the interval includes the drawing itself and not
        // just the submission of commands.
        glFinish();
        window->swap();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
    }
    // Times cover the whole loop, but these counts are whatever the server holds after it.
    const FrameStats& st = rs.stats();
    std::printf("quality %d (%s): %.2f ms mean, %.2f ms worst over %d frames; target %dx%d, %d draws, %d culled, "
                "%d lights, %d shadow casters\n",
                quality, RenderServer::qualityPreset(quality).name, total / frames, worst, frames, st.targetWidth,
                st.targetHeight, st.drawCalls, st.instancesCulled, st.pointLightsUsed, st.shadowCasters);
    return 0;
}
