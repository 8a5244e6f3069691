/*
 * Opens an SDL window with a GL context and wraps the calls made on it. Window::create runs in a
 * fixed order: load SDL, start its video subsystem, set the context attributes, create the window,
 * create the context, then load the GL functions. Each step needs the one before, and a failure
 * logs the reason and returns null. A finished Window holds one reference on the video subsystem,
 * which its destructor gives back.
 */
#include "platform/render/window.h"


#include <cstdlib>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/sdl_api.h"

namespace ah::render {

namespace {

bool noDisplayServer() {
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return !v || !*v;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowConfig& config) {
    if (std::string why; !sdl::load(&why)) {
        log::error("render: no window: ", why);
        return nullptr;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // Has to come before the video init below, which is where SDL picks its driver.
    if (noDisplayServer()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("render: SDL video init failed: ", SDL_GetError());
        return nullptr;
    }
    // SDL keeps these attributes globally, so values from an earlier window would carry over
    // without the reset. They take effect at window and context creation and must be set before
    // both.
    SDL_GL_ResetAttributes();
    if (config.api == GlApi::Gles30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene draws into its own target with depth; the default framebuffer
    // only receives the blit and the overlay, so it needs no depth or samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::unique_ptr<Window> w(new Window);
    w->m_api = config.api;
    w->m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width > 0 ? config.width : 1, config.height > 0 ? config.height : 1,
                                   flags);
    if (!w->m_window) {
        log::error("render: cannot create a window: ", SDL_GetError());
        // The destructor quits the subsystem only when there is a window, so this path has to undo
        // the init itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Creating the context also makes it current, which the function loading and the glGetString
    // calls below depend on.
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context || !gl::loadForCurrentContext()) {
        log::error("render: cannot create a ", config.api == GlApi::Gles30 ? "GLES 3.0" : "GL 3.3 core",
                   " context: ", SDL_GetError());
        return nullptr;  // the destructor releases the window
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and a std::string cannot be built from that, hence the "?"
    // fallbacks.
    w->m_description = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ", " +
                       SDL_GetCurrentVideoDriver() + ")";
    // The result is ignored on purpose of the flow: a refused swap interval is logged and the
    // window stays usable.
    w->setVsync(config.vsync);
    log::info("render: context ", w->m_description);
    return w;
}

// Releases in reverse order of creation: context, window, subsystem. Also runs on a half-built
// Window when create fails at the context, hence the null checks. SDL counts subsystem inits, so
// other users of video keep it.
Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)); }

void Window::swap() { SDL_GL_SwapWindow(m_window); }

bool Window::setVsync(bool on) {
    // SDL applies the interval to the current context, so this window's context must be current; 0
    // means success.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    log::warn("render: swap interval ", on ? 1 : 0, " refused: ", SDL_GetError());
    return false;
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(m_window, width > 0 ? width : 1, height > 0 ? height : 1);
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(m_window, &width, &height); }

}  // namespace ah::render
