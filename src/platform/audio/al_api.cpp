/*
 * Fills one table of OpenAL function pointers, either from symbols linked into the program or by
 * opening the shared library at run time. load() runs the filling once and reports how it went;
 * api() hands out the table, loading it first if nobody has. Both rely on the same loaded flag and
 * error text, and a failed first attempt is final.
 */
#define AH_AL_NO_CALL_MACROS
#include "platform/audio/al_api.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/core/log.h"

#ifndef AH_OPENAL_LINKED
#include <dlfcn.h>
#endif

namespace ah::audio::al {

namespace {

Api g_api;
std::atomic<bool> g_loaded{false};
std::string g_error;
std::once_flag g_once;

#ifdef AH_OPENAL_LINKED

void fill() {
#define AH_AL_LINK(name) g_api.name = &::name;
    AH_AL_FUNCTIONS(AH_AL_LINK)
#undef AH_AL_LINK
    g_loaded = true;
}

#else

#ifndef AH_OPENAL_LIBRARY
#define AH_OPENAL_LIBRARY "libopenal.so.1"
#endif

void fill() {
    // Kept for the process's life: the library's mixer thread and exit hooks
    // outlive any one device.
    void* lib = dlopen(AH_OPENAL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
        const char* why = dlerror();
        g_error = std::string("cannot open ") + AH_OPENAL_LIBRARY + ": " + (why ? why : "unknown error");
        return;
    }
    // Filled aside and copied only when complete, so g_api never holds a partial table.
    Api api;
    const char* missing = nullptr;
#define AH_AL_FIND(name)                                                \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name)); \
    if (!api.name && !missing) missing = #name;
    AH_AL_FUNCTIONS(AH_AL_FIND)
#undef AH_AL_FIND
    if (missing) {
        g_error = std::string(AH_OPENAL_LIBRARY) + " has no " + missing;
        return;
    }
    g_api = api;
    // Set last, because api() skips load() as soon as it reads true.
    g_loaded = true;
}

#endif

}  // namespace

bool load(std::string* error) {
    std::call_once(g_once, fill);
    if (!g_loaded && error) *error = g_error;
    return g_loaded;
}

const Api& api() {
    if (!g_loaded && !load()) {
        log::error("audio: OpenAL is needed but unavailable: ", g_error);
        std::abort();
    }
    return g_api;
}

}  // namespace ah::audio::al
