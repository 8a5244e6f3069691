// The one way content comes in from files: every loader (the store, the save
// record, levels and prefabs, animation controllers, sounds, scenarios) reads
// through these, so a bad file is an error message and never a crash, a hang
// or a runaway allocation.
//
// Contract:
// - readContentFile reads regular files only. It looks at what the path is
//   before opening it (a FIFO, a device or a directory is refused and never
//   opened, so nothing waits for a writer or reads without end), checks again
//   on the open descriptor, and refuses a file larger than the caller's
//   bound; a file that grows past it while read is refused too.
// - parseContentJson never throws. It refuses text nested deeper than the
//   bound (checked before parsing, so no later walk of the value can overflow
//   the stack) and numbers a double cannot hold ("1e400"); a syntax error
//   names the line and column.
// - Every error is a short phrase without the file's name; the caller puts
//   the name (and the place) in front.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ah {

// Bounds for the kinds of content. Each is many times what the game's own
// files need (the school is 2.4 MB and nests 14 deep; the longest sound is
// under 2 MB) and small enough that a bad file costs little memory.
namespace content_limits {
constexpr size_t kStoreBytes = 16u << 20;
constexpr size_t kLevelBytes = 64u << 20;
constexpr size_t kControllerBytes = 4u << 20;
constexpr size_t kSoundBytes = 64u << 20;
constexpr size_t kScenarioBytes = 4u << 20;
// JSON nesting: objects and arrays inside each other.
constexpr int kJsonDepth = 256;
}  // namespace content_limits

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string error;  // empty when Ok: "not found", "is a directory", ...
    explicit operator bool() const { return status == ReadStatus::Ok; }
};

// Reads `file` whole into `out`.
ReadResult readContentFile(const std::filesystem::path& file, size_t maxBytes, std::string& out);
ReadResult readContentFile(const std::filesystem::path& file, size_t maxBytes, std::vector<uint8_t>& out);
// The first `headBytes` of `file` (all of it when shorter), with the same
// checks, and the file's length in `fileSize`: for a loader that needs only
// a header.
ReadResult readContentHead(const std::filesystem::path& file, size_t maxBytes, size_t headBytes,
                           std::vector<uint8_t>& out, uint64_t& fileSize);

// The deepest nesting of `text` as JSON (strings and, when `comments`, // and
// /* */ comments skipped), stopping early once past `stopAbove`.
int jsonNestingDepth(std::string_view text, bool comments, int stopAbove);

// Parses `text` as JSON within `maxDepth`; false with `error` set.
bool parseContentJson(std::string_view text, nlohmann::json& out, std::string& error,
                      int maxDepth = content_limits::kJsonDepth, bool comments = false);

}  // namespace ah
