/*
 * Parses JSON text into an nlohmann::json value in a single forward pass. readJsonQuick() makes
 * one Reader for one text, and document() hands the top value to value(), which chooses by its
 * first character. object() and array() call value() again for what they hold, so nesting in the
 * text becomes recursion here. The methods share the cursor m_p: a token's reader starts on its
 * first character and, on success, leaves the cursor just past its last. A false climbs out
 * through all the callers at once, with the cursor and the half-built output left as they stood,
 * so a Reader serves one attempt only.
 */
#include "platform/core/json_reader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace ah {

namespace {

using Json = nlohmann::json;

// Recursive descent over the text; every "return false" hands the text to
// nlohmann (see the header), so nothing here words an error.
class Reader {
public:
    // Keeps pointers into the text and no copy of it, so the characters must stay in place until
    // document() returns. The strings put into the output are copies.
    Reader(std::string_view text, int maxDepth, bool comments)
        : m_p(text.data()), m_end(text.data() + text.size()), m_maxDepth(maxDepth), m_comments(comments) {}

    bool document(Json& out) {
        if (m_p < m_end && static_cast<unsigned char>(*m_p) == 0xEF) return false;  // a byte order mark
        if (!skipSpace() || !value(out, 0) || !skipSpace()) return false;
        // Anything left after the top value fails the read, so `1 2` is not taken as 1.
        return m_p == m_end;
    }

private:
    const char* m_p;
    const char* m_end;
    const int m_maxDepth;
    const bool m_comments;
    // The key being read, one buffer shared by objects of all depths. A nested object overwrites
    // it, so object() must have used it before reading the member's value.
    std::string m_scratch;
    std::vector<std::vector<Json>> m_items;  // by depth, see array()

    // Whitespace, and comments where they are allowed; false on a comment
    // that is not one (or not closed).
    bool skipSpace() {
        // Space and comments may alternate, so a closed comment leads back to skipping space.
        // Reaching the end of the text counts as success; callers that need another character test
        // for it themselves.
        for (;;) {
            while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
            if (m_p == m_end || *m_p != '/') return true;
            if (!m_comments || m_p + 1 == m_end) return false;
            if (m_p[1] == '/') {
                m_p += 2;
                while (m_p < m_end && *m_p != '\n' && *m_p != '\r') {
                    if (*m_p == '\0') return false;
                    ++m_p;
                }
            } else if (m_p[1] == '*') {
                // Steps over both characters of the opener first, so its star cannot also count as
                // the first half of the closing pair.
                m_p += 2;
                for (;;) {
                    if (m_p == m_end || *m_p == '\0') return false;
                    if (*m_p == '*' && m_p + 1 < m_end && m_p[1] == '/') break;
                    ++m_p;
                }
                m_p += 2;
            } else {
                return false;
            }
        }
    }

    // Compares the word alone and not what follows it. `truex` passes here and then fails in the
    // caller, which meets an x where it wants a comma, a closing bracket or the end of the text.
    bool literal(std::string_view word) {
        if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
        m_p += word.size();
        return true;
    }

    // `depth` counts the containers around this value. document() passes 0, so an outermost array
    // works at depth 1, and `[[1]]` needs a maxDepth of at least 2. Scalars add nothing.
    bool value(Json& out, int depth) {
        if (m_p == m_end) return false;
        switch (*m_p) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!literal("null")) return false;
                out = nullptr;
                return true;
            default: return number(out);
        }
    }

    bool object(Json& out, int depth) {
        if (depth > m_maxDepth) return false;
        ++m_p;  // {
        out = Json::object();
        // Members go straight into the map inside `out`. The pointer is valid because `out` has
        // just been made an object, and the slots taken from the map stay put while nested values
        // are read.
        auto& members = *out.get_ptr<Json::object_t*>();
        if (!skipSpace()) return false;
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            // After a comma the loop comes back here and insists on a quote, which is what rejects
            // the trailing comma in `{"a":1,}`.
            if (m_p == m_end || *m_p != '"' || !string(m_scratch) || !skipSpace()) return false;
            if (m_p == m_end || *m_p != ':') return false;
            ++m_p;
            if (!skipSpace()) return false;
            // A repeated key keeps the last value, as nlohmann's parser does.
            Json& slot = members[m_scratch];
            if (!value(slot, depth) || !skipSpace() || m_p == m_end) return false;
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            if (*m_p != ',') return false;
            ++m_p;
            if (!skipSpace()) return false;
        }
    }

    // The items gather in a buffer kept for this depth and move into an array
    // of their exact size: one allocation for the [x, y, z] that levels are
    // full of, where growing one item at a time took three.
    bool array(Json& out, int depth) {
        if (depth > m_maxDepth) return false;
        ++m_p;  // [
        out = Json::array();
        if (!skipSpace()) return false;
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        // Depth is used directly as the index. An array inside this one has a greater depth, so it
        // never gathers into the buffer that is still being filled here.
        if (m_items.size() <= size_t(depth)) m_items.resize(size_t(depth) + 1);
        for (;;) {
            // The empty item is added before its value is read. In `[1,]` value() then meets the
            // closing bracket, falls through to number() and fails, so a trailing comma is
            // refused.
            m_items[size_t(depth)].emplace_back();
            // Deeper arrays may grow m_items meanwhile: that moves the buffers,
            // never the items in them, so the item stays where it is.
            if (!value(m_items[size_t(depth)].back(), depth) || !skipSpace() || m_p == m_end) return false;
            if (*m_p == ']') {
                ++m_p;
                // The buffer is looked up only now, after the nested values: a reference taken
                // before them could be left hanging when m_items grows.
                std::vector<Json>& gathered = m_items[size_t(depth)];
                auto& items = *out.get_ptr<Json::array_t*>();
                items.reserve(gathered.size());
                for (Json& j : gathered) items.push_back(std::move(j));
                // Clearing keeps the capacity, so the next array at this depth can gather without
                // allocating again. It must also be empty by then, or the old items would join the
                // new array.
                gathered.clear();
                return true;
            }
            if (*m_p != ',') return false;
            ++m_p;
            if (!skipSpace()) return false;
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The grammar checked here, the value by from_chars (correctly rounded,
    // as strtod is); an integer past 64 bits or a double out of range is
    // left to nlohmann.
    bool number(Json& out) {
        const char* start = m_p;
        const bool negative = m_p < m_end && *m_p == '-';
        if (negative) ++m_p;
        if (m_p == m_end || !digit(*m_p)) return false;
        // A leading zero stands alone. For `012` the scan stops after the 0, and the caller fails
        // on the 1 that follows.
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p < m_end && digit(*m_p)) ++m_p;
        }
        // The spelling decides the type, not the value: `2` becomes unsigned, `-2` signed, and
        // `2.0` or `2e0` a double.
        bool integer = true;
        if (m_p < m_end && *m_p == '.') {
            integer = false;
            ++m_p;
            if (m_p == m_end || !digit(*m_p)) return false;
            while (m_p < m_end && digit(*m_p)) ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integer = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !digit(*m_p)) return false;
            while (m_p < m_end && digit(*m_p)) ++m_p;
        }
        if (integer && negative) {
            int64_t v = 0;
            auto r = std::from_chars(start, m_p, v);
            if (r.ec != std::errc{} || r.ptr != m_p) return false;
            out = v;
        } else if (integer) {
            uint64_t v = 0;
            // The largest integer that passes is 18446744073709551615; one more makes from_chars
            // report out of range, and the result is false, not a rounded double.
            auto r = std::from_chars(start, m_p, v);
            if (r.ec != std::errc{} || r.ptr != m_p) return false;
            out = v;
        } else {
            double v = 0;
            auto r = std::from_chars(start, m_p, v);
            if (r.ec != std::errc{} || r.ptr != m_p) return false;
            out = v;
        }
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when they are not.
    int unit() {
        // The length is checked once for all four digits, and the cursor moves only when all of
        // them are good. `00e9` gives 14 * 16 + 9 = 233.
        if (m_end - m_p < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex(m_p[i]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        m_p += 4;
        return v;
    }

    static void appendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    // One well-formed UTF-8 sequence starting at m_p (a byte of 0x80 or
    // more), the ranges nlohmann's lexer takes; false on any other.
    bool utf8() {
        // Past the end this yields 0, which lies in none of the ranges below, so a sequence cut
        // off by the end of the text fails without a read beyond it.
        auto byte = [&](int i) { return m_p + i < m_end ? static_cast<unsigned char>(m_p[i]) : 0u; };
        auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
        const unsigned b0 = byte(0);
        // Stays 0 for lead bytes no branch takes. The narrower second-byte ranges shut out
        // overlong forms (after 0xE0 and 0xF0), surrogates (after 0xED) and code points above
        // 0x10FFFF (after 0xF4).
        int n = 0;
        if (in(b0, 0xC2, 0xDF)) {
            n = in(byte(1), 0x80, 0xBF) ? 2 : 0;
        } else if (b0 == 0xE0) {
            n = in(byte(1), 0xA0, 0xBF) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        } else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
            n = in(byte(1), 0x80, 0xBF) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        } else if (b0 == 0xED) {
            n = in(byte(1), 0x80, 0x9F) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
        } else if (b0 == 0xF0) {
            n = in(byte(1), 0x90, 0xBF) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
        } else if (in(b0, 0xF1, 0xF3)) {
            n = in(byte(1), 0x80, 0xBF) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
        } else if (b0 == 0xF4) {
            n = in(byte(1), 0x80, 0x8F) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
        }
        if (n == 0) return false;
        m_p += n;
        return true;
    }

    // A string at m_p (the opening quote) into `s`.
    bool string(std::string& s) {
        // Callers have already seen the quote, so it is skipped untested. `s` is emptied because
        // object() passes the same buffer for key after key.
        ++m_p;  // "
        s.clear();
        for (;;) {
            // A run of plain ASCII goes in at once.
            const char* run = m_p;
            while (m_p < m_end) {
                const unsigned char c = static_cast<unsigned char>(*m_p);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
                ++m_p;
            }
            s.append(run, size_t(m_p - run));
            if (m_p == m_end) return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20) return false;  // a control character must be escaped
            if (c >= 0x80) {
                const char* seq = m_p;
                if (!utf8()) return false;
                s.append(seq, size_t(m_p - seq));
                continue;
            }
            // A backslash.
            if (++m_p == m_end) return false;
            // Moves past the escape letter before acting on it, so unit() starts on the first hex
            // digit.
            switch (*m_p++) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    int first = unit();
                    if (first < 0) return false;
                    uint32_t cp = uint32_t(first);
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low half alone
                    // A high half must be followed at once by an escaped low half. The range test
                    // on `second` also catches the -1 from unit(). For D83D and DE00: 0x10000 +
                    // (0x3D << 10) + 0x200 = 0x1F600.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
                        m_p += 2;
                        int second = unit();
                        if (second < 0xDC00 || second > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(second) - 0xDC00);
                    }
                    appendUtf8(s, cp);
                    break;
                }
                default: return false;
            }
        }
    }
};

}  // namespace

// A maxDepth of 0 admits only a bare scalar. Empty text gives false, since value() needs at least
// one character.
bool readJsonQuick(std::string_view text, nlohmann::json& out, int maxDepth, bool comments) {
    Reader reader(text, maxDepth, comments);
    return reader.document(out);
}

}  // namespace ah
