// The SDL entry points the game calls, reached through one table.
//
// A desktop Linux build does not link SDL: the library (and the fifty-odd
// libraries it pulls in: X11, Wayland, the sound servers, D-Bus) is opened
// when the first window opens, so a headless run never maps it. Elsewhere
// (AH_SDL_LINKED, e.g. Android, where SDL is the application's own library)
// the table holds the linked functions. Sources that call SDL include this
// header in place of <SDL.h>; the macros at the end send each call through
// the table, so the call sites read as plain SDL.
#pragma once

#include <SDL.h>

#include <string>

#define AH_SDL_FUNCTIONS(X)                                                                          \
    X(SDL_GetError) X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit)          \
    X(SDL_GL_ResetAttributes) X(SDL_GL_SetAttribute) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) \
    X(SDL_GL_MakeCurrent) X(SDL_GL_SwapWindow) X(SDL_GL_SetSwapInterval) X(SDL_GL_GetDrawableSize)   \
    X(SDL_GL_GetProcAddress) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_SetWindowSize)          \
    X(SDL_GetWindowSize) X(SDL_GetWindowFlags) X(SDL_GetCurrentVideoDriver) X(SDL_PollEvent)         \
    X(SDL_WaitEventTimeout) X(SDL_GetPerformanceCounter) X(SDL_GetPerformanceFrequency)              \
    X(SDL_SetRelativeMouseMode) X(SDL_GetRelativeMouseMode) X(SDL_ShowCursor) X(SDL_OpenURL)         \
    X(SDL_IsGameController) X(SDL_GameControllerOpen) X(SDL_GameControllerClose)                     \
    X(SDL_GameControllerName) X(SDL_GameControllerGetJoystick) X(SDL_GameControllerGetAxis)          \
    X(SDL_GameControllerGetButton) X(SDL_JoystickInstanceID)

namespace ah::sdl {

struct Api {
#define AH_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    AH_SDL_FUNCTIONS(AH_SDL_MEMBER)
#undef AH_SDL_MEMBER
};

// Opens SDL and fills the table (once; later calls answer the first one's
// result). False, with the reason in `error`, when the library or one of its
// entry points is missing: the window then does not open.
bool load(std::string* error = nullptr);

// The table; loads it when nothing has yet. Only code running after a
// successful load() (a window is open) or in a build that links SDL reaches
// it, so a failure here is a programming fault: it is logged and aborts.
const Api& api();

}  // namespace ah::sdl

// sdl_api.cpp fills the table by name and does without them.
#ifndef AH_SDL_NO_CALL_MACROS
#define AH_SDL_CALL(name) (::ah::sdl::api().name)
#define SDL_GetError AH_SDL_CALL(SDL_GetError)
#define SDL_SetHint AH_SDL_CALL(SDL_SetHint)
#define SDL_InitSubSystem AH_SDL_CALL(SDL_InitSubSystem)
#define SDL_QuitSubSystem AH_SDL_CALL(SDL_QuitSubSystem)
#define SDL_WasInit AH_SDL_CALL(SDL_WasInit)
#define SDL_GL_ResetAttributes AH_SDL_CALL(SDL_GL_ResetAttributes)
#define SDL_GL_SetAttribute AH_SDL_CALL(SDL_GL_SetAttribute)
#define SDL_GL_CreateContext AH_SDL_CALL(SDL_GL_CreateContext)
#define SDL_GL_DeleteContext AH_SDL_CALL(SDL_GL_DeleteContext)
#define SDL_GL_MakeCurrent AH_SDL_CALL(SDL_GL_MakeCurrent)
#define SDL_GL_SwapWindow AH_SDL_CALL(SDL_GL_SwapWindow)
#define SDL_GL_SetSwapInterval AH_SDL_CALL(SDL_GL_SetSwapInterval)
#define SDL_GL_GetDrawableSize AH_SDL_CALL(SDL_GL_GetDrawableSize)
#define SDL_GL_GetProcAddress AH_SDL_CALL(SDL_GL_GetProcAddress)
#define SDL_CreateWindow AH_SDL_CALL(SDL_CreateWindow)
#define SDL_DestroyWindow AH_SDL_CALL(SDL_DestroyWindow)
#define SDL_SetWindowSize AH_SDL_CALL(SDL_SetWindowSize)
#define SDL_GetWindowSize AH_SDL_CALL(SDL_GetWindowSize)
#define SDL_GetWindowFlags AH_SDL_CALL(SDL_GetWindowFlags)
#define SDL_GetCurrentVideoDriver AH_SDL_CALL(SDL_GetCurrentVideoDriver)
#define SDL_PollEvent AH_SDL_CALL(SDL_PollEvent)
#define SDL_WaitEventTimeout AH_SDL_CALL(SDL_WaitEventTimeout)
#define SDL_GetPerformanceCounter AH_SDL_CALL(SDL_GetPerformanceCounter)
#define SDL_GetPerformanceFrequency AH_SDL_CALL(SDL_GetPerformanceFrequency)
#define SDL_SetRelativeMouseMode AH_SDL_CALL(SDL_SetRelativeMouseMode)
#define SDL_GetRelativeMouseMode AH_SDL_CALL(SDL_GetRelativeMouseMode)
#define SDL_ShowCursor AH_SDL_CALL(SDL_ShowCursor)
#define SDL_OpenURL AH_SDL_CALL(SDL_OpenURL)
#define SDL_IsGameController AH_SDL_CALL(SDL_IsGameController)
#define SDL_GameControllerOpen AH_SDL_CALL(SDL_GameControllerOpen)
#define SDL_GameControllerClose AH_SDL_CALL(SDL_GameControllerClose)
#define SDL_GameControllerName AH_SDL_CALL(SDL_GameControllerName)
#define SDL_GameControllerGetJoystick AH_SDL_CALL(SDL_GameControllerGetJoystick)
#define SDL_GameControllerGetAxis AH_SDL_CALL(SDL_GameControllerGetAxis)
#define SDL_GameControllerGetButton AH_SDL_CALL(SDL_GameControllerGetButton)
#define SDL_JoystickInstanceID AH_SDL_CALL(SDL_JoystickInstanceID)
#endif
