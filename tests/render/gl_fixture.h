// A hidden window with a real GL context for the render tests. With no
// display server the window opens on SDL's offscreen (EGL) driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/render/render_server.h"

namespace ah::render::test {

inline std::unique_ptr<Window> openTestWindow(GlApi api, int width, int height) {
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
