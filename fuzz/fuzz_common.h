// What the fuzz targets share: a scratch folder in memory when there is one.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace ah::fuzz {

// A folder of this process, made once, emptied by the caller between inputs
// and removed at exit.
inline const std::filesystem::path& scratchDir() {
    static std::filesystem::path dir = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string templ = base + "/ah-fuzz-XXXXXX";
        if (!::mkdtemp(templ.data())) ::abort();
        return std::filesystem::path(templ);
    }();
    // Registered after `dir` exists, so it runs before `dir` is destroyed.
    static bool removedAtExit = (std::atexit([] {
                                     std::error_code ec;
                                     std::filesystem::remove_all(dir, ec);
                                 }),
                                 true);
    (void)removedAtExit;
    return dir;
}

inline void emptyDir(const std::filesystem::path& dir) {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
}

inline void writeFile(const std::filesystem::path& p, std::string_view text) {
    std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace ah::fuzz
