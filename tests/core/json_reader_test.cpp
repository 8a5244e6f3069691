// The quick JSON reader against nlohmann's parser: whatever it takes must be
// the very value nlohmann builds (each number's type and bits included), and
// whatever nlohmann refuses it must refuse too, so the error stays nlohmann's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/core/checked_read.h"
#include "platform/core/json_reader.h"

using namespace ah;
using Json = nlohmann::json;

namespace {

// Same type at every node, doubles to the bit.
bool identical(const Json& a, const Json& b) {
    // Type comes first because nlohmann's own == compares numbers across types: 1 and 1.0 would
    // pass as equal there, while here an unsigned and a double differ before their values are
    // looked at.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size()) return false;
            // Both iterators step together, which is sound because the sizes matched above.
            // nlohmann keeps object keys sorted, so the order of keys in the text has no effect on
            // the pairing.
            for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
                if (ia.key() != ib.key() || !identical(*ia, *ib)) return false;
            return true;
        }
        case Json::value_t::array:
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!identical(a[i], b[i])) return false;
            return true;
        case Json::value_t::number_float:
            // Comparing bits tells -0.0 from 0.0, which == on doubles would call equal, and
            // catches a result that is off by a single last bit.
            return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
        default: return a == b;
    }
}

// Parsed both ways; the quick reader must take it and agree.
void expectSame(const std::string& text, bool comments = false) {
    // Exceptions are on, so a text that nlohmann refuses throws here and fails the test; callers
    // must pass valid JSON.
    Json reference = Json::parse(text, nullptr, true, comments);
    Json quick;
    // ASSERT leaves this helper but not the calling test, so a loop over many texts goes on to its
    // next one.
    ASSERT_TRUE(readJsonQuick(text, quick, 256, comments)) << text;
    EXPECT_TRUE(identical(quick, reference)) << text << "\nquick: " << quick.dump() << "\nnlohmann: " << reference.dump();
}

// Reduces nlohmann's throw on bad input to a plain false, so that its verdict can be compared with
// another parser's.
bool nlohmannTakes(const std::string& text, bool comments) {
    try {
        Json j = Json::parse(text, nullptr, true, comments);
        return !j.is_discarded();
    } catch (const Json::exception&) {
        return false;
    }
}

}  // namespace

TEST(JsonReader, TakesWhatNlohmannTakesWithTheSameValue) {
    // The integers sit on the edges where the type changes: 9223372036854775808 is one past the
    // signed maximum and so becomes unsigned, and 18446744073709551615 is the largest unsigned
    // value. A minus sign makes an integer signed, so "-0" and "0" differ in type though both are
    // zero.
    const char* cases[] = {
        "{}", "[]", " [ ] ", "null", "true", "false", "0", "-0", "7", "-7", "\"\"",
        "18446744073709551615", "-9223372036854775808", "9223372036854775808",
        "0.1", "-0.0", "1e5", "1E+5", "2.5e-3", "1.7976931348623157e308", "2.2250738585072014e-308",
        "4.9406564584124654e-324", "0.30000000000000004", "123456.789e-2", "3.141592653589793238462643383279",
        R"({"a": 1, "b": [1, 2.0, -3, "x"], "c": {"d": null, "e": true}})",
        R"({"k": 1, "k": [2], "k": {"z": 3}})",  // the last of repeated keys
        R"("esc \" \\ \/ \b \f \n \r \t")",
        R"("\u0041\u00e9\u2014\uD83D\uDE00\u0000end")",
        "\"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF \x7F\"",
        "\t\r\n{\"a\"\t:\r\n[ 1 ,\n2 ] }\n",
    };
    for (const char* c : cases) expectSame(c);
}

TEST(JsonReader, CommentsWhereTheyAreAllowed) {
    expectSame("// head\n{\"a\": /* in */ 1, /* b */ \"b\": [2 // two\n]} // tail", true);
    expectSame("/**/[/***/]/* * / */", true);
    // If a line comment ran on to a newline, it would swallow ", 2]" and leave the array open.
    expectSame("[1 // ends at a carriage return\r, 2]", true);
    Json j;
    EXPECT_FALSE(readJsonQuick("[1 /* x */]", j, 256, false));
}

// Every one of these nlohmann refuses or reads as something the quick reader
// leaves to it; the quick reader must not take any.
TEST(JsonReader, LeavesTheRestToNlohmann) {
    // Some of these are good JSON to nlohmann: 18446744073709551616 is one past the unsigned range
    // and becomes a double, and a leading byte order mark is skipped. The last entry passes its
    // length, 4, because a plain literal would lose the trailing NUL.
    const std::string cases[] = {
        "", " ", "{", "[", "[1,]", "{\"a\": 1,}", "{,}", "[,1]", "01", "1.", ".5", "-", "-a", "+1", "1e", "1e+",
        "tru", "nul", "True", "[1 2]", "{\"a\" 1}", "{\"a\": 1 \"b\": 2}", "{a: 1}", "1 2", "\"open",
        "\"\x01\"", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"",
        "\"\x80\"", "\"\xC3\"", "\xEF\xBB\xBF{}", "1e400", "-1e400", "1e-400", "18446744073709551616",
        "-9223372036854775809", "/* open", "/ x", "[1] /", std::string("[1]\0", 4),
    };
    for (const std::string& c : cases) {
        Json j;
        EXPECT_FALSE(readJsonQuick(c, j, 256, true)) << c;
        // What nlohmann does with them is unchanged: parseContentJson answers as it.
        std::string error;
        Json viaContent;
        // The expectation is nlohmann's answer and not a fixed false: for 1e-400 the quick reader
        // declines, yet the full route must still succeed.
        EXPECT_EQ(parseContentJson(c, viaContent, error, 256, true), nlohmannTakes(c, true)) << c << ": " << error;
    }
}

TEST(JsonReader, DepthBeyondTheBoundIsLeft) {
    Json j;
    // Four containers are open at the innermost point: two arrays, an object and an array. The
    // number inside adds no level, so a bound of 4 is just enough and 3 is one short.
    EXPECT_TRUE(readJsonQuick("[[{\"a\": [1]}]]", j, 4, false));
    EXPECT_FALSE(readJsonQuick("[[{\"a\": [1]}]]", j, 3, false));
    std::string error;
    EXPECT_FALSE(parseContentJson("[[{\"a\": [1]}]]", j, error, 3));
    EXPECT_EQ(error, "nested deeper than 3 levels");
}

// Random documents, written compact, indented and escaped to ASCII.
TEST(JsonReader, RandomDocumentsAgree) {
    // A fixed seed gives the same documents on every run, so a failure can be repeated.
    std::mt19937_64 rng(15);
    // The remainder is taken on unsigned values; with a signed one, half the draws could come out
    // negative and index before the start of pieces.
    auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
    const char* pieces[] = {"a", "\xC3\xA9", "\xE2\x80\x94", "\xF0\x9F\x98\x80", "\"", "\\", "/", "\n", "\t", "\x01", " ", "z9"};
    std::function<Json(int)> make = [&](int depth) -> Json {
        // Past depth 5 the draw is limited to the scalar cases 0 to 4, which ends the recursion.
        // With the outer array, nesting reaches at most 7 levels, far below the 256 that
        // expectSame allows.
        switch (depth > 5 ? pick(5) : pick(7)) {
            case 0: return Json(nullptr);
            case 1: return Json(pick(2) == 0);
            // The random shift spreads the magnitudes: a shift of 0 keeps all 64 bits, while 60
            // leaves a value from -8 to 7.
            case 2: return Json(int64_t(rng()) >> pick(64));
            case 3: return Json(uint64_t(rng()) >> pick(64));
            case 4: {
                double d;
                // Random bits can form an infinity or a NaN, which JSON has no number for, so
                // those are drawn again.
                do d = std::bit_cast<double>(rng());
                while (!std::isfinite(d));
                // Half the doubles keep raw bits with extreme exponents; the rest are thousandths,
                // such as 1234 / 1000.0 = 1.234, closer to what people write.
                return Json(pick(2) ? d : double(int64_t(rng()) >> pick(64)) / 1000.0);
            }
            case 5: {
                Json a = Json::array();
                for (int i = pick(6); i > 0; --i) a.push_back(make(depth + 1));
                return a;
            }
            default: {
                Json o = Json::object();
                for (int i = pick(6); i > 0; --i) {
                    std::string key;
                    // Zero to three pieces make a key, so empty keys occur, and a repeated key
                    // overwrites the earlier value. The 12 must match the length of pieces.
                    for (int k = pick(4); k > 0; --k) key += pieces[pick(12)];
                    o[key] = make(depth + 1);
                }
                return o;
            }
        }
    };
    for (int i = 0; i < 400; ++i) {
        Json doc = Json::array({make(0), make(0), make(0)});
        // Both parsers read the dumped text, and doc itself is not compared: a positive number
        // stored as signed comes back unsigned.
        expectSame(doc.dump());
        expectSame(doc.dump(2));
        expectSame(doc.dump(-1, ' ', true));
    }
}

TEST(JsonReader, TheGamesOwnLevelsAgree) {
    const std::filesystem::path levels = std::filesystem::path(AH_SOURCE_DIR) / "levels";
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(levels)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        expectSame(ss.str(), true);
        ++files;
    }
    // Without this count, a levels folder holding no JSON would pass with nothing compared.
    EXPECT_GT(files, 3);
}
