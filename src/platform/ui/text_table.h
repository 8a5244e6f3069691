// Translation tables: one JSON file per text-owning component, every key with
// one line in each of the eight languages, named as the save record's flags:
//
//   { "$comment": "...",
//     "hud.use": { "English": "Use", "Chinese": "使用", "Hindi": "...", ... } }
//
// A "\n" inside a line is a line break. A table is checked whole when it is
// loaded: a key missing a language, an empty line, a line that is not a text
// or a language that is not one of the eight is an error naming the file and
// the key, and the key is left out (its readers keep their authored text).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ah {

// The record's flag order: also the column order of every table.
inline constexpr size_t kTextLanguages = 8;
inline constexpr std::array<const char*, kTextLanguages> kTextLanguageNames = {
    "English", "Chinese", "Hindi", "Spanish", "French", "Portuguese", "Russian", "German"};

class TextTable {
  public:
    using Lines = std::array<std::string, kTextLanguages>;

    // `source` names the table in messages ("assets/text/school.json").
    static std::shared_ptr<const TextTable> parse(const nlohmann::json& j, const std::string& source,
                                                  std::vector<std::string>& errors);

    // The line of `key` in `language` (< kTextLanguages), or null when the
    // table has no such key.
    const std::string* line(std::string_view key, size_t language) const;
    // The same as text: empty, with an error logged that names the table,
    // when the key is missing.
    std::string lineOrEmpty(std::string_view key, size_t language) const;
    bool has(std::string_view key) const { return m_rows.find(key) != m_rows.end(); }
    const std::map<std::string, Lines, std::less<>>& rows() const { return m_rows; }
    const std::string& source() const { return m_source; }

  private:
    std::string m_source;
    std::map<std::string, Lines, std::less<>> m_rows;
};

// Where table files are found: an absolute path as it is, a relative one
// under this root. Default: $AH_ROOT, else the working directory; the
// application sets it to its root (the folder holding levels/ and assets/).
void setTextAssetRoot(std::filesystem::path root);
std::filesystem::path resolveTextFile(const std::string& file);

// A table file, read once per process and shared (read again when the file
// changes on disk). `errors` receives the file's faults on every call; a
// file that cannot be read or parsed gives an empty table.
std::shared_ptr<const TextTable> loadTextTable(const std::string& file, std::vector<std::string>& errors);
// The same, with the file's faults logged as errors: for a component that
// shows the lines and has no caller to hand the faults to.
std::shared_ptr<const TextTable> loadTextTableLogged(const std::string& file);

}  // namespace ah
