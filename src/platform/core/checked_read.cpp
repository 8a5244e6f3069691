#include "platform/core/checked_read.h"

#include "platform/core/json_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ah {

namespace {

std::string megabytes(size_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

ReadResult fail(ReadStatus s, std::string e) { return {s, std::move(e)}; }

std::string lineColumn(std::string_view text, size_t byte) {
    size_t pos = std::min(byte, text.size());
    int line = 1, col = 1;
    for (size_t i = 0; i + 1 < pos; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

namespace {
const char* notRegular(mode_t mode) {
    return S_ISDIR(mode) ? "is a directory, not a file" : "is not a regular file (a FIFO, a device or a socket)";
}
}  // namespace

namespace {

// One read(2), again when a signal interrupts it; -1 with errno on a fault.
ssize_t readRetrying(int fd, void* dst, size_t len) {
    for (;;) {
        ssize_t n = ::read(fd, dst, len);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Straight into the caller's buffer, sized by the file's length (it grows
// only if the file does while it is read). With `head`, only the first that
// many bytes are read and `size` is the file's length.
template <class Bytes>
ReadResult readWhole(const std::filesystem::path& file, size_t maxBytes, Bytes& out, size_t head = SIZE_MAX,
                     uint64_t* size = nullptr) {
    out.clear();
    // What the path is, looked at before it is opened: a FIFO, a device or a
    // directory is never opened at all.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR) return fail(ReadStatus::Missing, "not found");
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) return fail(ReadStatus::NotRegular, notRegular(st.st_mode));
    // Swapped for something else since: O_NONBLOCK keeps a FIFO from
    // waiting, and the type is checked again on the open descriptor.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR) return fail(ReadStatus::Missing, "not found");
        if (e == ENXIO) return fail(ReadStatus::NotRegular, "is not a regular file (a socket or a device)");
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    }
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::NotRegular, notRegular(st.st_mode));
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadStatus::TooLarge, "is larger than " + megabytes(maxBytes));
    }
    // A read that fails: the descriptor closed, nothing kept.
    auto unreadable = [&](int e) {
        ::close(fd);
        out.clear();
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    };
    if (head < static_cast<uint64_t>(st.st_size)) {
        out.resize(head);
        size_t got = 0;
        while (got < head) {
            ssize_t n = readRetrying(fd, out.data() + got, head - got);
            if (n < 0) return unreadable(errno);
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        out.resize(got);
        *size = got < head ? got : static_cast<uint64_t>(st.st_size);  // shrunk while read: what there was
        return {};
    }
    // One byte past the length, so that the end is seen without growing.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got > maxBytes) {
                ::close(fd);
                out.clear();
                return fail(ReadStatus::TooLarge, "is larger than " + megabytes(maxBytes));
            }
            out.resize(std::min(maxBytes + 1, std::max(got * 2, size_t(1) << 16)));
        }
        ssize_t n = readRetrying(fd, out.data() + got, out.size() - got);
        if (n < 0) return unreadable(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        out.clear();
        return fail(ReadStatus::TooLarge, "is larger than " + megabytes(maxBytes));
    }
    out.resize(got);
    if (size) *size = got;
    return {};
}

}  // namespace

ReadResult readContentFile(const std::filesystem::path& file, size_t maxBytes, std::string& out) {
    return readWhole(file, maxBytes, out);
}

ReadResult readContentFile(const std::filesystem::path& file, size_t maxBytes, std::vector<uint8_t>& out) {
    return readWhole(file, maxBytes, out);
}

ReadResult readContentHead(const std::filesystem::path& file, size_t maxBytes, size_t headBytes,
                           std::vector<uint8_t>& out, uint64_t& fileSize) {
    fileSize = 0;
    return readWhole(file, maxBytes, out, headBytes, &fileSize);
}

int jsonNestingDepth(std::string_view text, bool comments, int stopAbove) {
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAbove) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool parseContentJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth, bool comments) {
    // The quick reader takes every well-formed file within the depth; what it
    // refuses is read again below, where nlohmann's answer and words stand.
    if (readJsonQuick(text, out, maxDepth, comments)) return true;
    if (jsonNestingDepth(text, comments, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text, nullptr, true, comments);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        error = "not valid JSON: syntax error at " + lineColumn(text, e.byte) + ": " + e.what();
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e400") and the like.
        error = std::string("not valid JSON: ") + e.what();
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
    }
    out = nullptr;
    return false;
}

}  // namespace ah
