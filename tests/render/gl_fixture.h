// A hidden window with a real GL context for the render tests. With no
// display server the window opens on SDL's offscreen (EGL) driver.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "platform/render/render_server.h"

namespace ah::render::test {

// Mesa unloads its driver when the last context goes, which leaves the
// driver's own process-lifetime allocations without a module name, so the
// leak checker can neither symbolise nor suppress them. Pinning the driver
// libraries keeps their names on the stacks (see lsan_suppressions.cpp).
inline void pinGlDrivers() {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libgallium_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}

inline std::unique_ptr<Window> openTestWindow(GlApi api, int width, int height) {
    pinGlDrivers();
    // Keep the context honest about the versions the game targets.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    WindowConfig wc;
    wc.title = "render test";
    wc.width = width;
    wc.height = height;
    wc.hidden = true;
    wc.vsync = false;
    wc.resizable = false;
    wc.api = api;
    return Window::create(wc);
}

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

inline Pixel pixelAt(const Image& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

// Lights a scene plainly: no moon, no camera glow, a fixed ambient, so that
// a test's own change is the only thing that moves a pixel.
inline void plainLighting(RenderServer& rs, Color ambient = {0.3f, 0.3f, 0.3f}) {
    Environment& env = rs.environment();
    env = {};
    env.ambient = ambient;
    env.moon.enabled = false;
    env.cameraLight.enabled = false;
}

inline Camera frontCamera() {
    Camera cam;
    cam.position = {0, 0, -3};
    cam.background = {0, 0, 0};
    return cam;
}

}  // namespace ah::render::test
