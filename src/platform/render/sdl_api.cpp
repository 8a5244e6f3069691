/*
 * Fills the table of SDL functions once, from the linked symbols or from a library opened at run
 * time. load() reports failure to its caller, while api() aborts on it.
 */
#define AH_SDL_NO_CALL_MACROS
#include "platform/render/sdl_api.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/core/log.h"

#ifndef AH_SDL_LINKED
#include <dlfcn.h>
#endif

namespace ah::sdl {

namespace {

Api g_api;
// Set only after g_api is complete, since api() reads the table without a lock once this is true.
std::atomic<bool> g_loaded{false};
std::string g_error;
std::once_flag g_once;

#ifdef AH_SDL_LINKED

void fill() {
#define AH_SDL_LINK(name) g_api.name = &::name;
    AH_SDL_FUNCTIONS(AH_SDL_LINK)
#undef AH_SDL_LINK
    g_loaded = true;
}

#else

#ifndef AH_SDL_LIBRARY
#define AH_SDL_LIBRARY "libSDL2-2.0.so.0"
#endif

void fill() {
    // Kept for the process's life: SDL's threads and exit hooks outlive any
    // window, and a later window reuses it.
    void* lib = dlopen(AH_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
        const char* why = dlerror();
        g_error = std::string("cannot open ") + AH_SDL_LIBRARY + ": " + (why ? why : "unknown error");
        return;
    }
    // Filled locally first, so a library lacking one function leaves g_api entirely null and not
    // half filled.
    Api api;
    const char* missing = nullptr;
#define AH_SDL_FIND(name)                                                 \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name));   \
    if (!api.name && !missing) missing = #name;
    AH_SDL_FUNCTIONS(AH_SDL_FIND)
#undef AH_SDL_FIND
    if (missing) {
        g_error = std::string(AH_SDL_LIBRARY) + " has no " + missing;
        return;
    }
    g_api = api;
    g_loaded = true;
}

#endif

}  // namespace

bool load(std::string* error) {
    // A failed attempt is not repeated: later calls return false with the same g_error.
    std::call_once(g_once, fill);
    if (!g_loaded && error) *error = g_error;
    return g_loaded;
}

const Api& api() {
    if (!g_loaded && !load()) {
        log::error("render: SDL is needed but unavailable: ", g_error);
        std::abort();
    }
    return g_api;
}

}  // namespace ah::sdl
