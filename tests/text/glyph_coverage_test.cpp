// Every line the game can show has a glyph for each of its code points in the
// font fallback chain. The lines live in the gameplay tables (string literals
// in src/) and in the levels' UI texts; this test gathers both.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/ui/text/font_library.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool hasNonAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

// String literals with text beyond ASCII: the translated lines.
void collectLiterals(const std::string& source, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
    static const std::regex lit(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), lit); it != std::sregex_iterator(); ++it) {
        std::string s = (*it)[1].str();
        if (hasNonAscii(s)) out.emplace_back(where, s);
    }
}

void collectJsonTexts(const nlohmann::json& j, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] != '@') out.emplace_back(where, s);
    } else if (j.is_array() || j.is_object()) {
        for (auto& v : j) collectJsonTexts(v, where, out);
    }
}

}  // namespace

TEST(GlyphCoverage, EveryLineOfTheGameHasGlyphsInTheFallbackChain) {
    ah::ui::FontLibrary fonts;
    ASSERT_GE(fonts.loadDefaultChain(), 3) << "the Noto faces are missing (fonts-noto-core, fonts-noto-cjk)";
    fs::path root = AH_SOURCE_DIR;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const char* dir : {"src/state", "src/player", "src/enemies", "src/puzzles", "src/quests", "src/text",
                            "src/menus", "src/services"}) {
        if (!fs::exists(root / dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(root / dir)) {
            auto ext = e.path().extension();
            if (ext == ".cpp" || ext == ".h") collectLiterals(readFile(e.path()), e.path().string(), lines);
        }
    }
    for (auto& e : fs::recursive_directory_iterator(root / "levels")) {
        if (e.path().extension() != ".json") continue;
        auto j = nlohmann::json::parse(readFile(e.path()), nullptr, false, true);
        if (j.is_discarded()) continue;  // the level tests report broken files
        collectJsonTexts(j, e.path().string(), lines);
    }
    ASSERT_FALSE(lines.empty());
    int missing = 0;
    for (auto& [where, text] : lines) {
        auto cps = fonts.missingCodepoints(text);
        if (cps.empty()) continue;
        ++missing;
        std::ostringstream hex;
        for (char32_t c : cps) hex << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
        ADD_FAILURE() << where << ": \"" << text << "\" has no glyph for" << hex.str();
    }
    EXPECT_EQ(missing, 0);
}
