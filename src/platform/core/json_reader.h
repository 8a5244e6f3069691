// A quick reader for the JSON the game's own files hold (levels, prefabs,
// text tables, controllers), building the same nlohmann::json value that
// nlohmann's own parser builds from the same text, several times faster: the
// school's level file is 3 MB, and reading it byte by byte through nlohmann's
// lexer was a third of the school's load.
//
// Contract:
// - On true, `out` equals what nlohmann::json::parse(text, nullptr, true,
//   comments) gives, to the type of every number (an integer without a sign
//   is unsigned, with one signed, any other number a double, correctly
//   rounded), the last of repeated keys kept, \u escapes and pairs decoded.
// - It is never the judge of a bad file: on anything it does not take (any
//   syntax error, a malformed UTF-8 sequence, an escape it doubts, an integer
//   past 64 bits, a number past a double, a byte order mark, nesting deeper
//   than `maxDepth`) it returns false and leaves `out` unspecified, and the
//   caller parses with nlohmann, whose answer (and error message) stands.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace ah {

bool readJsonQuick(std::string_view text, nlohmann::json& out, int maxDepth, bool comments);

}  // namespace ah
