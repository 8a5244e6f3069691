/*
 * Turns raw bytes into well-formed UTF-8 in one forward pass. sanitizeUtf8() walks the input with
 * decodeUtf8(), which either accepts a whole sequence or steps over one byte; accepted bytes are
 * copied unchanged, and appendUtf8() encodes U+FFFD for the rest. The functions keep no state
 * between calls, so the position belongs to the caller.
 */
#include "platform/ui/text/utf8.h"

namespace ah::ui {

char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1; cp = b0 & 0x1F; minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; cp = b0 & 0x0F; minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; cp = b0 & 0x07; minimum = 0x10000;
    } else {
        ++pos;
        return kReplacementChar;
    }
    // pos + extra indexes the last continuation byte, which must lie inside the text before the
    // loop reads it. A text that is just E2 82 gives 0 + 2 >= 2 and is rejected.
    if (pos + extra >= text.size()) {
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Bytes C0 80 decode to 0, below the two-byte minimum 0x80, and are rejected as overlong.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += extra + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string sanitizeUtf8(std::string_view text, std::size_t* firstBad) {
    if (firstBad) *firstBad = std::string_view::npos;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = decodeUtf8(text, pos);
        // U+FFFD may also be real input, spelled EF BF BD; comparing the bytes tells it apart from
        // a decoding failure, so firstBad does not report it.
        const bool genuine = cp != kReplacementChar || text.substr(start, 3) == "\xEF\xBF\xBD";
        if (!genuine && firstBad && *firstBad == std::string_view::npos) *firstBad = start;
        if (genuine) {
            out.append(text.substr(start, pos - start));
        } else {
            appendUtf8(out, kReplacementChar);
        }
    }
    return out;
}

}  // namespace ah::ui
