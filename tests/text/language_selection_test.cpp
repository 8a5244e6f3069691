// The language switch in the real menu scene, on a fresh store in a
// temporary folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/fresh_store_game.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_system.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"
#include "text/language_selection.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

const std::array<const char*, 8> kFlagNames{"English", "Chinese", "Hindi",   "Spanish",
                                            "French",  "Portuguese", "Russian", "German"};

class LanguageTest : public test::FreshStoreGame {
protected:
    LanguageTest() : FreshStoreGame("ah_text_") {}
    // Starts the game in the menu with `record` stored (empty: a fresh store)
    // and runs the first frame, where the menu's components start.
    World& startMenu(const std::string& record = {}) {
        if (!record.empty()) {
            KeyValueStore store(dir);
            store.setString(SaveManager::key, record);
            store.flush();
        }
        newGame();
        EXPECT_TRUE(game->loadFirstScene());
        game->world().frame(1.0f / 60);
        return game->world();
    }
    LanguageSelection& selection() {
        return *game->world().findPath("LanguageSelection")->getComponent<LanguageSelection>();
    }
    SaveManager& save() { return *game->world().find("SaveManager")->getComponent<SaveManager>(); }
    std::string text(const char* path) {
        Entity* e = game->world().findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return e ? e->getComponent<UiText>()->text : std::string();
    }
    bool checkShown(const char* language) {
        std::string path = std::string("MainMenuCanvas/LanguagePanel/") + language + "Button/Chek";
        return game->world().findPath(path)->activeSelf();
    }
    // The texts of the 37 label slots, in declaration order (each slot's
    // object as the level references it).
    std::vector<std::string> slotTexts() {
        struct Refs final : FieldVisitor {
            std::vector<std::string> paths;
            void visit(Field& f) override {
                if (!f.isReference() || paths.size() == LanguageSelection::kSlots) return;
                std::string ref = f.read().get<std::string>();
                paths.push_back(ref.substr(1, ref.find('#') - 1));
            }
        } refs;
        selection().describe(refs);
        std::vector<std::string> out;
        for (auto& p : refs.paths) out.push_back(text(p.c_str()));
        return out;
    }
    // The flags as the record in memory holds them, in record order.
    std::array<bool, 8> flags() {
        SaveManager& s = save();
        return {s.English, s.Chinese, s.Hindi, s.Spanish, s.French, s.Portuguese, s.Russian, s.German};
    }
};

using Switch = void (LanguageSelection::*)();

}  // namespace

TEST_F(LanguageTest, EachSwitchRelabelsSetsOneFlagSavesAtOnceAndMovesTheCheckMark) {
    struct Case {
        Switch op;
        int flag;
        const char* play;      // a button label
        const char* bloodNo;   // the gore toggle's second state
        const char* heading;   // the language panel's heading
        const char* mainMenu;  // a hidden placeholder slot
    };
    const Case cases[] = {
        {&LanguageSelection::SwitchEnglishLanguage, 0, "PLAY", "Blood no", "Language", "Main menu"},
        {&LanguageSelection::SwitchChineseLanguage, 1, "玩", "血 否", "语言", "主菜單"},
        {&LanguageSelection::SwitchHindiLanguage, 2, "खेल", "कोई खून नहीं", "भाषा", "मुख्य मेन्यू"},
        {&LanguageSelection::SwitchSpanishLanguage, 3, "JUGAR", "Sangre no", "Idioma", "Menú principal"},
        {&LanguageSelection::SwitchFrenchLanguage, 4, "JOUER", "pas de sang", "Langue", "Menu principal"},
        {&LanguageSelection::SwitchPortugueseLanguage, 5, "JOGAR", "Sangue não", "Linguagem", "Menu principal"},
        {&LanguageSelection::SwitchRussianLanguage, 6, "ИГРАТЬ", "Кровь нет", "Язык", "Главное Меню"},
        {&LanguageSelection::SwitchGermanLanguage, 7, "SPIELEN", "Blut nein", "Sprache", "Hauptmenü"},
    };
    startMenu();
    // Twice round, so every language is also switched to from another one.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kFlagNames[c.flag]);
            (selection().*c.op)();
            EXPECT_EQ(text("MainMenuCanvas/ButtonGo/Label"), c.play);
            EXPECT_EQ(text("MainMenuCanvas/Gore/BloodOff/Label"), c.bloodNo);
            EXPECT_EQ(text("MainMenuCanvas/LanguagePanel/Heading"), c.heading);
            EXPECT_EQ(text("MainMenuCanvas/Settings/Panel/Frame/Bar/Back/Label"), c.mainMenu);
            // Descriptions: bullet lines in every language but English.
            std::string hard = text("MainMenuCanvas/Descriptions/HardText");
            EXPECT_EQ(hard.rfind("- ", 0) == 0, c.flag != 0) << hard;
            // Every one of the 37 slots shows its line of the table.
            auto shown = slotTexts();
            ASSERT_EQ(shown.size(), LanguageSelection::kSlots);
            for (size_t s = 0; s < shown.size(); ++s)
                EXPECT_EQ(shown[s], LanguageSelection::line(s, static_cast<LanguageSelection::Language>(c.flag)))
                    << "slot " << s;

            auto f = flags();
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(f[i], i == c.flag) << kFlagNames[i];
                EXPECT_EQ(checkShown(kFlagNames[i]), i == c.flag) << kFlagNames[i];
            }
            // Saved and flushed: a second store on the same folder reads it.
            auto stored = nlohmann::json::parse(KeyValueStore(dir).getString(SaveManager::key), nullptr, false);
            ASSERT_TRUE(stored.is_object());
            for (int i = 0; i < 8; ++i) EXPECT_EQ(stored[kFlagNames[i]], i == c.flag) << kFlagNames[i];
        }
    }
    // The current language again: the same texts, and the record is saved again.
    preferences(game->world()).setString(SaveManager::key, "");
    selection().SwitchGermanLanguage();
    EXPECT_EQ(text("MainMenuCanvas/ButtonGo/Label"), "SPIELEN");
    EXPECT_EQ(preferences(game->world()).getString(SaveManager::key), save().ToJson());
}

TEST_F(LanguageTest, StartAppliesTheStoredLanguageFirstSetFlagWinsNoneKeepsAuthoredTexts) {
    struct Case {
        const char* record;
        const char* play;     // the start button's label after the first frame
        int flag;             // the one flag set afterwards, -1: none
        bool saved;           // the start rewrote the stored record
    };
    const Case cases[] = {
        {"", "PLAY", 0, true},  // a fresh store: the record's authored English
        {R"({"English":false,"Russian":true})", "ИГРАТЬ", 6, true},
        {R"({"English":false,"Chinese":true,"Russian":true,"German":true})", "玩", 1, true},
        {R"({"English":false})", "Play", -1, false},  // the level's own text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        game.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        startMenu(c.record);
        EXPECT_EQ(text("MainMenuCanvas/ButtonGo/Label"), c.play);
        auto f = flags();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(f[i], i == c.flag) << kFlagNames[i];
            EXPECT_EQ(checkShown(kFlagNames[i]), i == c.flag) << kFlagNames[i];
        }
        std::string stored = preferences(game->world()).getString(SaveManager::key);
        EXPECT_EQ(stored == save().ToJson(), c.saved) << stored;
        if (!c.saved) {
            EXPECT_EQ(stored, c.record);
        }
    }
}
