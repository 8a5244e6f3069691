// Memory across school reloads: loads the school N times in one game (each
// followed by a second of frames) and prints, per reload, the resident set
// and the heap in use. A steady climb of the heap is retained memory; the
// resident set also moves with the allocator's own caching.
//
//     build/default/bench/bench_reload_memory [reloads] [--trim] [--scene N] [--seconds S]
//
// --trim returns free heap pages to the system after each reload, so the
// resident figure shows only what is still held; --scene picks the scene
// (1, the school, by default) and --seconds the play after each load.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "platform/core/log.h"

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int reloads = argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : 90;
    bool trim = false;
    int scene = 1;
    double seconds = 1.0;
    for (int i = 1; i < argc; ++i) {
        trim |= std::strcmp(argv[i], "--trim") == 0;
        if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) scene = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
    }
    ah::log::setStderrLevel(ah::log::Level::Error);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ah_reload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        ah::GameOptions o;
        o.dataDir = dir;
        o.root = AH_SOURCE_DIR;
        ah::Game game(o);
        if (!game.start()) return 1;
        std::printf("reload  rss_kb  heap_kb  d_rss  d_heap\n");
        long lastRss = 0, lastHeap = 0;
        for (int i = 0; i <= reloads; ++i) {
            if (!game.loadScene(scene)) return 1;
            game.runHeadless(seconds);
            if (trim) ::malloc_trim(0);
            struct mallinfo2 m = ::mallinfo2();
            long heap = static_cast<long>(m.uordblks / 1024), rss = residentKb();
            std::printf("%6d  %6ld  %7ld  %5ld  %6ld\n", i, rss, heap, i ? rss - lastRss : 0, i ? heap - lastHeap : 0);
            lastRss = rss;
            lastHeap = heap;
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
