// Small helpers shared by the store tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace ah::test {

// A fresh directory under the system temp dir, removed with its contents.
class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the six X's inside this string, so it needs a writable buffer of its
        // own; the finished name is then kept in m_path.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ah_store_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
        m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Tests may leave read-only levels behind; make them removable.
        for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        // The error is dropped, so a folder that cannot be removed neither throws out of the
        // destructor nor fails the test.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same directory when it dies, under the object still using it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Collects warn and error lines while alive.
class LogCapture {
  public:
    LogCapture() {
        // The sink holds this object's address, so the object must not move while registered,
        // hence no copying.
        m_id = log::addSink([this](log::Level level, std::string_view line) {
            if (level >= log::Level::Warn) lines.emplace_back(line);
        });
    }
    // Runs before the members are destroyed, so no later log call reaches a dead `lines`.
    ~LogCapture() { log::removeSink(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

  private:
    int m_id = 0;
};

// Bytes come back unchanged. A missing file reads as an empty string, just like an empty one.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// File names in `dir`, sorted.
inline std::vector<std::string> listDir(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // With an error code, a missing directory gives an empty list instead of an exception.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ah::test
