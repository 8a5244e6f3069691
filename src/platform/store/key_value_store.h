// The device's key-value store: named floats and strings that outlive the
// process (user settings, the save record's text, lifetime counters).
//
// Contract:
// - A key holds either a float or a string. Setting a key replaces whatever it
//   held, of either type. Reading a key of the other type, or a missing key,
//   returns the caller's default.
// - Writes are visible to reads at once. They reach the file on flush(), which
//   the owner calls when the game asks to force the store out and at
//   application pause and quit; the destructor flushes as a last resort.
// - Floats read back bit-exact (0.55f reads back as 0.55f), including -0 and
//   the infinities; every NaN reads back as the quiet NaN.
// - Strings are UTF-8 and may hold any bytes, including quotes, newlines and
//   NUL. Invalid UTF-8 sequences are stored as U+FFFD.
// - The file is replaced atomically (temporary file, fsync, rename, fsync of
//   the directory): a crash or kill at any moment leaves either the previous
//   file or the new one, never a mix.
// - Bad input never loses data: a file that cannot be read or parsed is
//   renamed aside to "<file>.broken-<unix time>" with one log line naming
//   both paths, and the store starts empty. A file whose shape is right but
//   which holds some malformed entries keeps its good entries, is renamed
//   aside the same way and rewritten at once without the bad ones. A failed
//   write (disk full, no permission) is logged, leaves the last good file in
//   place and keeps the values in memory; the next flush tries again.
//
// Main-thread only: nothing is locked. One store per directory: two stores
// (or two processes) on the same directory overwrite each other's files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace ah {

class KeyValueStore {
  public:
    // Fixed file name inside the data directory.
    static constexpr std::string_view kFileName = "prefs.json";

    // $XDG_DATA_HOME/afterhours when XDG_DATA_HOME is an absolute path, else
    // $HOME/.local/share/afterhours (HOME from the password database when the
    // variable is unset). Not created here: flush() creates it.
    static std::filesystem::path defaultDataDir();

    // Opens the store in `dataDir` (must not be empty) and loads its file.
    // The directory need not exist; it is created (mkdir -p, mode 0700) by the
    // first flush that has something to write. A temporary file left by a
    // killed writer is removed here.
    explicit KeyValueStore(std::filesystem::path dataDir);
    // Flushes unwritten changes.
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(std::string_view key) const;
    // True when the key holds a string (false for a float or a missing key).
    bool holdsString(std::string_view key) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the values to the file if anything changed since the last
    // successful flush. Returns true when the file now holds exactly the
    // values in memory; false after a failed write (already logged).
    bool flush();

    const std::filesystem::path& dataDir() const { return m_dir; }
    // The store's file: dataDir() / kFileName.
    const std::filesystem::path& filePath() const { return m_file; }

  private:
    using Value = std::variant<float, std::string>;

    void set(std::string_view key, Value value);
    void load();
    // Renames the file to <file>.broken-<unix time> and logs both paths.
    void setAside(const std::string& problem, const std::string& outcome);
    bool writeFile(const std::string& text);

    std::filesystem::path m_dir;
    std::filesystem::path m_file;
    std::filesystem::path m_temp;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_dirty = false;
};

}  // namespace ah
