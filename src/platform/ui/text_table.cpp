/*
 * Parses translation tables from JSON and serves their lines, keeping one parsed copy per resolved
 * path. loadTextTable() resolves the name against the root, compares the file's time stamp with
 * the cached one and, when they differ, reads the file and passes it to TextTable::parse(), which
 * collects faults as messages and keeps the sound rows. The root and the cache are function-local
 * statics shared by all callers. Tables are handed out as shared pointers to const, so a reload
 * replaces the cache entry and leaves tables already held unchanged.
 */
#include "platform/ui/text_table.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/checked_read.h"
#include "platform/core/log.h"

namespace ah {

namespace fs = std::filesystem;

namespace {
// Tables are a few hundred lines; the bound only keeps a wrong file cheap.
constexpr size_t kTableBytes = 4u << 20;

int languageIndex(std::string_view name) {
    for (size_t i = 0; i < kTextLanguages; ++i)
        if (name == kTextLanguageNames[i]) return static_cast<int>(i);
    return -1;
}
}  // namespace

std::shared_ptr<const TextTable> TextTable::parse(const nlohmann::json& j, const std::string& source,
                                                  std::vector<std::string>& errors) {
    auto table = std::make_shared<TextTable>();
    table->m_source = source;
    if (!j.is_object()) {
        errors.push_back(source + ": a table is an object of keys, each with its eight lines");
        return table;
    }
    for (auto& [key, row] : j.items()) {
        if (!key.empty() && key[0] == '$') continue;  // "$comment"
        const std::string where = source + ": \"" + key + "\": ";
        if (!row.is_object()) {
            errors.push_back(where + "not an object of lines by language");
            continue;
        }
        Lines lines;
        std::array<bool, kTextLanguages> seen{};
        // One fault turns ok false and drops the row, but the loops go on so that a single load
        // reports all the row's faults.
        bool ok = true;
        for (auto& [language, text] : row.items()) {
            int i = languageIndex(language);
            if (i < 0) {
                errors.push_back(where + "\"" + language + "\" is not one of the eight languages");
                ok = false;
            } else if (!text.is_string()) {
                errors.push_back(where + "the " + language + " line is not a text");
                ok = false;
            } else if (text.get_ref<const std::string&>().empty()) {
                errors.push_back(where + "the " + language + " line is empty");
                ok = false;
            } else {
                lines[i] = text.get<std::string>();
                seen[i] = true;
            }
        }
        // A language that is present but faulty already has its message; contains() keeps it from
        // being reported as missing too.
        for (size_t i = 0; i < kTextLanguages; ++i)
            if (!seen[i] && !row.contains(kTextLanguageNames[i])) {
                errors.push_back(where + "no " + kTextLanguageNames[i] + " line");
                ok = false;
            }
        if (ok) table->m_rows.emplace(key, std::move(lines));
    }
    return table;
}

// The pointer refers into the table's own map, so it is valid only while the caller keeps the
// table alive. An out-of-range language gives null as well.
const std::string* TextTable::line(std::string_view key, size_t language) const {
    if (language >= kTextLanguages) return nullptr;
    auto it = m_rows.find(key);
    return it == m_rows.end() ? nullptr : &it->second[language];
}

std::string TextTable::lineOrEmpty(std::string_view key, size_t language) const {
    if (const std::string* l = line(key, language)) return *l;
    log::error(m_source, " has no key \"", key, "\"");
    return {};
}

namespace {
fs::path& rootStorage() {
    static fs::path root = [] {
        // An empty AH_ROOT counts as unset. If the working directory cannot be read, the
        // error-code overload returns an empty path and relative names stay relative.
        if (const char* env = std::getenv("AH_ROOT"); env && *env) return fs::path(env);
        std::error_code ec;
        return fs::current_path(ec);
    }();
    return root;
}

struct CachedTable {
    fs::file_time_type stamp;
    std::shared_ptr<const TextTable> table;
    std::vector<std::string> errors;
};
}  // namespace

void setTextAssetRoot(fs::path root) { rootStorage() = std::move(root); }

fs::path resolveTextFile(const std::string& file) {
    fs::path p(file);
    return p.is_absolute() ? p : rootStorage() / p;
}

std::shared_ptr<const TextTable> loadTextTable(const std::string& file, std::vector<std::string>& errors) {
    // Main thread only, like everything that loads content.
    static std::map<fs::path, CachedTable> cache;
    fs::path path = resolveTextFile(file);
    std::error_code ec;
    // The stamp is taken before the read: a file rewritten in between shows a different stamp at
    // the next call and is read again.
    auto stamp = fs::last_write_time(path, ec);
    if (ec) {
        errors.push_back(file + ": text table not found (looked at " + path.string() + ")");
        std::vector<std::string> none;
        // Parsing an empty object yields a valid empty table, so the caller does not get null.
        // Nothing is cached here, so the file is picked up once it appears.
        return TextTable::parse(nlohmann::json::object(), file, none);
    }
    auto it = cache.find(path);
    if (it == cache.end() || it->second.stamp != stamp) {
        CachedTable entry;
        entry.stamp = stamp;
        std::string text, why;
        nlohmann::json j = nlohmann::json::object();
        if (ReadResult read = readContentFile(path, kTableBytes, text); !read)
            entry.errors.push_back(file + ": the text table " + read.error + " (" + path.string() + ")");
        else if (!parseContentJson(text, j, why)) {
            entry.errors.push_back(file + ": " + why);
            // Whatever a failed parse left in j is dropped, so parse() below gives an empty table
            // without adding a second error.
            j = nlohmann::json::object();
        }
        entry.table = TextTable::parse(j, file, entry.errors);
        it = cache.insert_or_assign(path, std::move(entry)).first;
    }
    errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.table;
}

std::shared_ptr<const TextTable> loadTextTableLogged(const std::string& file) {
    std::vector<std::string> errors;
    auto t = loadTextTable(file, errors);
    for (auto& e : errors) log::error(e);
    return t;
}

}  // namespace ah
