// A window with an OpenGL context, through SDL2.
//
// Desktop builds ask for GL 3.3 core, mobile builds for GLES 3.0; both run
// the same shader sources. With no display server (no DISPLAY and no
// WAYLAND_DISPLAY, and SDL_VIDEODRIVER unset) the window opens on SDL's
// offscreen driver, so tests and tools render with no X server at all.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace ah::render {

enum class GlApi { Desktop33, Gles30 };

struct WindowConfig {
    std::string title = "Afterhours";
    int width = 1280;   // pixels, >= 1
    int height = 720;   // pixels, >= 1
    bool hidden = false;
    bool resizable = true;
    bool fullscreen = false;  // desktop-sized borderless
    bool vsync = true;
    GlApi api = GlApi::Desktop33;
};

class Window {
public:
    // Null (and a log line saying why) when no window or context can be had.
    static std::unique_ptr<Window> create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void makeCurrent();
    void swap();
    // Returns false when the driver refuses the interval (vsync stays as it was).
    bool setVsync(bool on);
    void resize(int width, int height);
    // Size of the default framebuffer in pixels (may differ from the window's
    // size in screen units on high-density displays).
    void drawableSize(int& width, int& height) const;
    GlApi api() const { return m_api; }
    // "GL 4.5 (Mesa llvmpipe)" style description of the context, for logs.
    const std::string& description() const { return m_description; }
    SDL_Window* sdlWindow() const { return m_window; }

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    GlApi m_api = GlApi::Desktop33;
    std::string m_description;
};

}  // namespace ah::render
