// Renders a model posed by one of its clips to a PNG, for looking at assets.
//
//   ah_model_view MODEL.gltf --out shot.png [--clip NAME --time SECONDS]
//                 [--camera x,y,z] [--look x,y,z] [--size 640x480] [--fov 60] [--dark]
//
// The model stands at the origin facing +Z; the camera looks from `camera`
// at `look`. --dark lights it only by the camera's glow, as in the school.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/model/model_data.h"
#include "platform/model/model_renderer.h"
#include "platform/render/render_system.h"

using namespace ah;

namespace {

// Fills as many components as parse: "1,2" sets x and y, and z keeps the value Vec3 starts with.
Vec3 parseVec(const char* s) {
    Vec3 v;
    std::sscanf(s, "%f,%f,%f", &v.x, &v.y, &v.z);
    return v;
}

}  // namespace

// Runs the world up to the wanted time and saves the frame after it. Returns 2 without a model
// argument, 1 when the window or the screenshot fails, else 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ah_model_view MODEL.gltf --out shot.png [--clip NAME --time S] ...\n");
        return 2;
    }
    std::string file = argv[1], out = "model.png", clip;
    float time = 0, fov = 60;
    Vec3 camPos{0, 1.6f, 3}, look{0, 1.2f, 0};
    int w = 640, h = 480;
    bool dark = false;
    for (int i = 2; i < argc; ++i) {
        // Moves i past the value it hands out, so that the loop does not take it for an option. An
        // option at the end of the line gets an empty string: --time then gives 0 and --size keeps
        // 640x480.
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--out")) out = next();
        else if (!std::strcmp(argv[i], "--clip")) clip = next();
        else if (!std::strcmp(argv[i], "--time")) time = std::strtof(next(), nullptr);
        else if (!std::strcmp(argv[i], "--camera")) camPos = parseVec(next());
        else if (!std::strcmp(argv[i], "--look")) look = parseVec(next());
        else if (!std::strcmp(argv[i], "--fov")) fov = std::strtof(next(), nullptr);
        else if (!std::strcmp(argv[i], "--size")) std::sscanf(next(), "%dx%d", &w, &h);
        else if (!std::strcmp(argv[i], "--dark")) dark = true;
    }
    // Set before the window is created, because Mesa reads it when it makes the GL context; the
    // last argument, 0, keeps a value the user has already set.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    render::WindowConfig wc;
    wc.title = "model view";
    wc.width = w;
    wc.height = h;
    wc.hidden = true;
    wc.vsync = false;
    auto window = render::Window::create(wc);
    if (!window) return 1;
    int status = 0;
    {
        World world;
        const double step = 1.0 / 64.0;
        world.setFixedFrameTime(step);
        auto& rs = world.addSystem<RenderSystem>(world, *window, RenderSystemConfig{.swap = false});
        RenderSettingsState& s = renderSettings(world);
        s.ambientLight = dark ? Color{0.03f, 0.032f, 0.045f} : Color{0.25f, 0.25f, 0.27f};
        s.cameraLight = dark;
        animation(world);
        // The batch holds back awakening until the model path, clip and lights are in place.
        world.beginBatch();
        Entity& cam = world.createEntity("Camera");
        cam.transform().setPosition(camPos);
        cam.transform().setRotation(Quat::lookRotation(look - camPos));
        cam.addComponent<Camera>().fieldOfView = fov;
        if (!dark) {
            Entity& sun = world.createEntity("Key");
            sun.transform().setRotation(Quat::euler(35, 150, 0));
            auto& l = sun.addComponent<Light>();
            l.type = LightType::Directional;
            l.intensity = 0.9f;
            l.color = {1, 0.95f, 0.9f};
        }
        Entity& m = world.createEntity("Model");
        m.addComponent<ModelRenderer>().model = file;
        if (!clip.empty()) {
            nlohmann::json c = {{"model", file},
                                {"clips", {{"c", {{"source", clip}}}}},
                                {"states", nlohmann::json::array({{{"name", "S"}, {"clip", "c"}}})}};
            m.addComponent<Animator>().controller = c;
        }
        world.endBatch();
        // Rounds to the nearest step: 0.5 s at 1/64 s a frame gives 32 frames.
        int frames = int(time / step + 0.5);
        for (int f = 0; f < frames; ++f) world.frame();
        // The request is met by the frame that follows, so the outcome is read once that frame has
        // run.
        rs.requestScreenshot(out);
        world.frame();
        if (!rs.lastScreenshotOk()) status = 1;
    }
    // The world ended with the block above, so the render system, which was given a reference to
    // the window, goes before the window does.
    window.reset();
    return status;
}
