#include "platform/store/key_value_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/core/checked_read.h"
#include "platform/core/log.h"

namespace ah {
namespace {

using nlohmann::json;

// Bump when the layout changes; a file of another version is set aside.
constexpr int kFormatVersion = 1;
constexpr int kMaxDepth = 16;
constexpr const char* kStartEmpty = "starting from defaults";

std::string errnoText(int err) { return std::strerror(err); }

// Ignoring EINTR matters: the game installs signal handlers (pause, quit).
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p, each created level with mode 0700 (the store is private data).
// On failure returns the errno and the level that failed.
bool makeDirs(const std::filesystem::path& dir, std::string& failedPath, int& err) {
    std::filesystem::path prefix;
    for (const auto& part : dir) {
        prefix /= part;
        const std::string p = prefix.string();
        if (p.empty() || p == "/") continue;
        if (::mkdir(p.c_str(), 0700) == 0) continue;
        if (errno == EEXIST && isDirectory(p)) continue;
        err = errno == EEXIST ? ENOTDIR : errno;
        failedPath = p;
        return false;
    }
    return true;
}

// Floats go to the file as the double they convert to exactly; its shortest
// round-trip text parses back to that same double, so the float is exact.
// JSON has no infinities or NaN, so those are spelled as strings.
json encodeFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

std::optional<float> decodeFloat(const json& j) {
    if (j.is_number()) {
        const double d = j.get<double>();
        // Out of float range (hand-edited) is malformed, not silently infinite.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
        return static_cast<float>(d);
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    }
    return std::nullopt;
}

bool sameValue(const std::variant<float, std::string>& a, const std::variant<float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return std::get<std::string>(a) == std::get<std::string>(b);
}

}  // namespace

std::filesystem::path KeyValueStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules say a relative XDG_DATA_HOME is to be ignored.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "afterhours";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) {
        log::warn("store: no home directory known; using ./afterhours for the data directory");
        return "afterhours";
    }
    return std::filesystem::path(homeDir) / ".local" / "share" / "afterhours";
}

KeyValueStore::KeyValueStore(std::filesystem::path dataDir)
    : m_dir(std::move(dataDir)),
      m_file(m_dir / kFileName),
      m_temp(m_dir / (std::string(kFileName) + ".tmp")) {
    assert(!m_dir.empty() && "a store needs a data directory");
    // A writer killed between creating and renaming its temporary leaves it
    // behind; every flush reuses the same name, so at most one exists.
    if (::unlink(m_temp.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        log::warn("store: could not remove stale ", m_temp.string(), ": ", errnoText(errno));
    load();
}

KeyValueStore::~KeyValueStore() { flush(); }

bool KeyValueStore::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

bool KeyValueStore::holdsString(std::string_view key) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<std::string>(it->second);
}

float KeyValueStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* f = std::get_if<float>(&it->second);
    return f ? *f : defaultValue;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string(defaultValue);
}

void KeyValueStore::setFloat(std::string_view key, float value) { set(key, value); }

void KeyValueStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void KeyValueStore::set(std::string_view key, Value value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), std::move(value));
        m_dirty = true;
    } else if (!sameValue(it->second, value)) {
        // Unchanged values leave the store clean: the save record is stored
        // and flushed on every change, often with identical text.
        it->second = std::move(value);
        m_dirty = true;
    }
}

void KeyValueStore::deleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_dirty = true;
}

void KeyValueStore::deleteAll() {
    if (m_values.empty()) return;
    m_values.clear();
    m_dirty = true;
}

void KeyValueStore::load() {
    std::string text;
    ReadResult read = readContentFile(m_file, content_limits::kStoreBytes, text);
    // No file (or no directory yet) is a fresh installation.
    if (read.status == ReadStatus::Missing) return;
    if (!read) {
        setAside(read.error, kStartEmpty);
        return;
    }
    json doc;
    std::string why;
    // The store's own shape nests three deep; anything far deeper is not ours.
    if (!parseContentJson(text, doc, why, kMaxDepth)) {
        setAside(why, kStartEmpty);
        return;
    }
    if (!doc.is_object()) {
        setAside("top level is not an object", kStartEmpty);
        return;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<long long>() != kFormatVersion) {
        setAside("missing or unknown \"version\" (expected " + std::to_string(kFormatVersion) + ")",
                 kStartEmpty);
        return;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) {
        setAside("\"entries\" is missing or not an object", kStartEmpty);
        return;
    }

    std::vector<std::string> bad;
    for (const auto& [key, entry] : entries->items()) {
        std::optional<Value> value;
        if (entry.is_object()) {
            auto f = entry.find("f");
            auto s = entry.find("s");
            const bool hasF = f != entry.end(), hasS = s != entry.end();
            if (hasF && !hasS) {
                if (auto v = decodeFloat(*f)) value = *v;
            } else if (hasS && !hasF && s->is_string()) {
                value = s->get<std::string>();
            }
        }
        if (value)
            m_values.emplace(key, std::move(*value));
        else
            bad.push_back(key);
    }
    if (!bad.empty()) {
        std::string list;
        for (const auto& k : bad) list += (list.empty() ? "\"" : ", \"") + k + "\"";
        // Keep the original for a person to inspect and rewrite the good part
        // at once, so the main file never again holds the bad entries.
        setAside("malformed entries " + list,
                 "keeping its " + std::to_string(m_values.size()) + " good entries");
        m_dirty = true;
        flush();
    }
}

void KeyValueStore::setAside(const std::string& problem, const std::string& outcome) {
    const std::string base =
        m_file.string() + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    // Never overwrite an earlier broken file from the same second.
    for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n) target = base + "-" + std::to_string(n);
    if (::rename(m_file.c_str(), target.c_str()) == 0) {
        log::warn("store: ", m_file.string(), " is unreadable (", problem, "); moved it to ", target, ", ",
                  outcome);
    } else {
        log::error("store: ", m_file.string(), " is unreadable (", problem, ") and could not be moved to ",
                   target, " (", errnoText(errno), "); ", outcome);
    }
}

bool KeyValueStore::flush() {
    if (!m_dirty) return true;
    json entries = json::object();
    for (const auto& [key, value] : m_values) {
        if (const float* f = std::get_if<float>(&value))
            entries[key] = json{{"f", encodeFloat(*f)}};
        else
            entries[key] = json{{"s", std::get<std::string>(value)}};
    }
    const json doc = {{"version", kFormatVersion}, {"entries", std::move(entries)}};
    // replace: a string with invalid UTF-8 must not make the store unwritable.
    std::string text = doc.dump(1, ' ', false, json::error_handler_t::replace);
    text += '\n';
    if (!writeFile(text)) return false;
    m_dirty = false;
    return true;
}

bool KeyValueStore::writeFile(const std::string& text) {
    auto fail = [&](const char* step, const std::string& path, int err) {
        log::error("store: could not write ", m_file.string(), " (", step, " ", path, ": ", errnoText(err),
                   "); the previous file is unchanged and the values are kept in memory");
        return false;
    };

    std::string failedDir;
    int err = 0;
    if (!makeDirs(m_dir, failedDir, err)) return fail("mkdir", failedDir, err);

    const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("create", m_temp.string(), errno);
    const char* step = nullptr;
    if (!writeAll(fd, text.data(), text.size()))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "fsync";
    err = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step && ::rename(m_temp.c_str(), m_file.c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    if (step) {
        ::unlink(m_temp.c_str());
        return fail(step, m_temp.string(), err);
    }

    // Make the rename itself durable. The new file is already in place, so a
    // failure here is only a warning (some file systems refuse directory fsync).
    const int dfd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (::fsync(dfd) != 0 && errno != EINVAL)
            log::warn("store: fsync of directory ", m_dir.string(), " failed: ", errnoText(errno));
        ::close(dfd);
    }
    return true;
}

}  // namespace ah
