// UTF-8 helpers for the text layer. All text entering shaping and layout is
// sanitised first, so every later stage may assume well-formed UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ah::ui {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at `pos` and advances `pos` past it.
// Malformed, overlong, surrogate or out-of-range sequences yield U+FFFD and
// consume one byte, so decoding always makes progress. `pos` must be < size.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

void appendUtf8(std::string& out, char32_t cp);

// Copy of `text` with every malformed sequence replaced by U+FFFD. Returns the
// byte offset of the first bad sequence through `firstBad` (npos when none),
// so callers can report where the content was broken.
std::string sanitizeUtf8(std::string_view text, std::size_t* firstBad = nullptr);

}  // namespace ah::ui
