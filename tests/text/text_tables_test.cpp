// The translation tables: every shipped table is complete in all eight
// languages with its line breaks where the English has them, the school's
// table holds exactly the keys the level shows, and a broken table names the
// file and the key.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/text_table.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

// Both the loader, through setTextAssetRoot, and the tests' own directory walks start here, so a
// name like assets/text/menu.json means the same file to both.
fs::path root() { return fs::path(AH_SOURCE_DIR); }

// Each search resumes one past the last hit, so "a\n\nb" counts 2 and an empty string 0.
size_t breaks(const std::string& s) {
    size_t n = 0;
    for (size_t p = s.find('\n'); p != std::string::npos; p = s.find('\n', p + 1)) ++n;
    return n;
}

// table file -> the keys the LevelTexts of a level or prefab show from it.
void collectLevelKeys(const nlohmann::json& o, std::map<std::string, std::set<std::string>>& keys) {
    // The loop runs over value()'s own copy, so a LevelTexts without "keys" merely gains a null
    // there, which iterates zero times; the level document stays unchanged.
    for (auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "LevelTexts")
            for (auto& k : c["keys"]) keys[c.value("table", "assets/text/school.json")].insert(k.get<std::string>());
    for (auto& ch : o.value("children", nlohmann::json::array())) collectLevelKeys(ch, keys);
}

TEST(TextTables, EveryTableHasEveryLanguageAndTheEnglishLineBreaks) {
    setTextAssetRoot(root());
    size_t tables = 0;
    for (auto& entry : fs::directory_iterator(root() / "assets/text")) {
        if (entry.path().extension() != ".json") continue;
        ++tables;
        const std::string file = "assets/text/" + entry.path().filename().string();
        std::vector<std::string> errors;
        auto table = loadTextTable(file, errors);
        EXPECT_TRUE(errors.empty()) << file << ": " << (errors.empty() ? "" : errors.front());
        EXPECT_FALSE(table->rows().empty()) << file;
        for (auto& [key, lines] : table->rows())
            for (size_t l = 1; l < kTextLanguages; ++l)
                EXPECT_EQ(breaks(lines[l]), breaks(lines[0]))
                    << file << " \"" << key << "\": the " << kTextLanguageNames[l] << " line breaks differently";
    }
    // A folder without any .json file would otherwise pass, since the loop would check nothing.
    EXPECT_GE(tables, 2u);
}

TEST(TextTables, TheMenuDescriptionsAreBulletLinesInEveryLanguageButEnglish) {
    setTextAssetRoot(root());
    std::vector<std::string> errors;
    auto table = loadTextTable("assets/text/menu.json", errors);
    ASSERT_TRUE(errors.empty());
    // The exact count makes adding or removing a menu row a deliberate change here too.
    EXPECT_EQ(table->rows().size(), 37u);
    size_t descriptions = 0;
    for (auto& [key, lines] : table->rows()) {
        // rfind with position 0 is a prefix test: "_text_a" passes the filter, "a_text" is
        // skipped.
        if (key.rfind("_text", 0) != 0) continue;
        ++descriptions;
        EXPECT_EQ(lines[0].find("- "), std::string::npos) << key;
        for (size_t l = 1; l < kTextLanguages; ++l) {
            size_t start = 0;
            // Splits at line breaks and trims leading spaces: "- a\n - b" yields "- a", then " -
            // b" cut to "- b". The last part is checked before the loop ends, so a trailing line
            // break leaves an empty part and fails.
            while (true) {
                size_t end = lines[l].find('\n', start);
                std::string part = lines[l].substr(start, end == std::string::npos ? end : end - start);
                part.erase(0, part.find_first_not_of(' '));
                EXPECT_EQ(part.rfind("- ", 0), 0u) << key << " " << kTextLanguageNames[l] << ": \"" << part << "\"";
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
    }
    EXPECT_EQ(descriptions, 4u);
}

// The school and the settings screen: each table a level's LevelTexts read
// holds exactly the keys the levels show from it.
TEST(TextTables, EveryLevelTableHoldsExactlyTheKeysTheLevelsShow) {
    setTextAssetRoot(root());
    std::map<std::string, std::set<std::string>> used;
    std::vector<fs::path> files{root() / "levels/school.json", root() / "levels/menu.json"};
    for (auto& entry : fs::directory_iterator(root() / "levels/prefabs")) files.push_back(entry.path());
    for (auto& f : files) {
        std::ifstream in(f);
        nlohmann::json doc = nlohmann::json::parse(in);
        // Two document shapes are accepted: a single root under "object" and a list under
        // "objects". Keys from all files merge into one set per table, so a key shown twice counts
        // once.
        if (doc.contains("object")) collectLevelKeys(doc["object"], used);
        for (auto& o : doc.value("objects", nlohmann::json::array())) collectLevelKeys(o, used);
    }
    // The loop below visits only tables found in use. Without these two checks, a collector that
    // found nothing would let the test pass.
    ASSERT_TRUE(used.count("assets/text/school.json"));
    ASSERT_TRUE(used.count("assets/text/settings.json"));
    for (auto& [file, keys] : used) {
        SCOPED_TRACE(file);
        std::vector<std::string> errors;
        auto table = loadTextTable(file, errors);
        for (auto& k : keys) EXPECT_TRUE(table->has(k)) << "a level shows \"" << k << "\", the table lacks it";
        // The reverse direction: a row that no level shows is reported as well, so removing a text
        // from a level means removing its row.
        for (auto& [k, lines] : table->rows()) EXPECT_TRUE(keys.count(k)) << "stray key \"" << k << "\"";
    }
}

TEST(TextTables, FaultsNameTheFileAndTheKeyAndLeaveTheKeyOut) {
    nlohmann::json full = nlohmann::json::object();
    // Each line carries its language's name, so a lookup by index shows which language it really
    // returned.
    for (auto* l : kTextLanguageNames) full[l] = std::string("x ") + l;
    struct Case {
        const char* what;
        nlohmann::json row;
        const char* message;
    };
    // Every case is a copy of a valid row with one fault, which is why exactly one error is
    // expected below.
    nlohmann::json missing = full, unknown = full, empty = full, number = full;
    missing.erase("Hindi");
    unknown["Klingon"] = "x";
    empty["German"] = "";
    number["Russian"] = 3;
    const Case cases[] = {
        {"a language missing", missing, "t.json: \"k\": no Hindi line"},
        {"a ninth language", unknown, "t.json: \"k\": \"Klingon\" is not one of the eight languages"},
        {"an empty line", empty, "t.json: \"k\": the German line is empty"},
        {"a line not a text", number, "t.json: \"k\": the Russian line is not a text"},
        {"a row not an object", "Use", "t.json: \"k\": not an object of lines by language"},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        // Three entries go in: "$comment" has to be passed over without an error, "k" is the
        // faulty row, and "ok" has to survive beside it.
        auto table = TextTable::parse({{"$comment", "ignored"}, {"k", c.row}, {"ok", full}}, "t.json", errors);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0], c.message) << c.what;
        EXPECT_FALSE(table->has("k")) << c.what;
        // Index 6 is Russian in the language order. The null check is fatal because the next line
        // dereferences the pointer.
        ASSERT_NE(table->line("ok", 6), nullptr) << c.what;
        EXPECT_EQ(*table->line("ok", 6), "x Russian") << c.what;
    }
    std::vector<std::string> errors;
    loadTextTable("assets/text/no_such_table.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the message is fixed; more text may follow it.
    EXPECT_EQ(errors[0].rfind("assets/text/no_such_table.json: text table not found", 0), 0u) << errors[0];
}

}  // namespace
