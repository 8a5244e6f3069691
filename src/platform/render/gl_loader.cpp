#define AH_GL_NO_CALL_MACROS
#include "platform/render/gl.h"

#include <cstring>

#include "platform/core/log.h"
#include "platform/render/sdl_api.h"

namespace ah::gl {

Api api;

namespace {

bool g_es = false;

}  // namespace

bool loadForCurrentContext() {
    Api next;
    const char* missing = nullptr;
#define AH_GL_FIND(type, name)                                                          \
    next.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                   \
    if (!next.name && !missing) missing = #name;
    AH_GL_FUNCTIONS(AH_GL_FIND)
#undef AH_GL_FIND
    if (missing) {
        log::error("render: the GL context has no ", missing);
        return false;
    }
    // A loader hands out entry points with no context current too; a version
    // string says one is.
    const auto* version = reinterpret_cast<const char*>(next.glGetString(GL_VERSION));
    if (!version || !*version) return false;
    api = next;
    g_es = std::strncmp(version, "OpenGL ES", 9) == 0;
    return true;
}

bool isEs() { return g_es; }

}  // namespace ah::gl
