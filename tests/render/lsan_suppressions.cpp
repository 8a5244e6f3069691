// Allocations the GL driver keeps for the life of the process are not ours
// to free; everything else must be leak-free under the sanitizers.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\n";
}
