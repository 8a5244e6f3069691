// SDL up on the offscreen video driver (no display server needed), and a way
// to deliver events the way the window loop does: pushed onto SDL's queue,
// then drained.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace ah::test {

class SdlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Mesa unloads its driver with the last context; pinned, its own
        // allocations keep names the leak checker can suppress.
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // Pushes `e` and hands everything on the queue to `sink`.
    static void deliver(SDL_Event e, const std::function<void(const SDL_Event&)>& sink) {
        ASSERT_GE(SDL_PushEvent(&e), 0) << SDL_GetError();
        drain(sink);
    }
    static void drain(const std::function<void(const SDL_Event&)>& sink) {
        SDL_Event got;
        while (SDL_PollEvent(&got)) sink(got);
    }
};

inline SDL_Event keyEvent(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

inline SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// Plugs in a virtual game controller with every axis and button; returns its
// joystick index, negative when SDL refused (SDL_GetError says why).
inline int attachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace ah::test
