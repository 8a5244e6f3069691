/*
 * Turns a language choice into the record's flags, a check mark and the menu's label texts. The
 * eight public switches and `start` all go through `switchTo`, so a stored language is applied by
 * the same path as a new choice, including the save. The code works by index: a `Language` value
 * picks the flag, the mark and the table column, while a slot number pairs a name in `kSlotNames`
 * with a handle from `slots`. Changing the order of one list means changing its partners too.
 */
#include "text/language_selection.h"

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

namespace {

constexpr const char* kTable = "assets/text/menu.json";

// The label slots' names: their fields, and their keys in the table.
constexpr std::array<const char*, LanguageSelection::kSlots> kSlotNames{
    "_play",     "_shop",       "_setting",        "_exit",     "_rateUs",         "_moreGames",
    "_unlock",   "_unlock1",    "_unlock2",        "_select",   "_select1",        "_select2",
    "_select3",  "_characters", "_gameDifficulty", "_practice", "_textPractice",   "_easy",
    "_textEasy", "_normal",     "_textNormal",     "_hard",     "_textHard",       "_settings",
    "_music",    "_sound",      "_bloodOn",        "_bloodYes", "_graphicSetting", "_low",
    "_medium",   "_high",       "_sensitivity",    "_mainMenu", "_loading",        "_language",
    "_language1"};

// Callers dereference the result without a check, so this must not return null.
std::shared_ptr<const TextTable> table() { return loadTextTableLogged(kTable); }

// Returns a pointer so that one mapping serves both reading the flag in `start` and writing it in
// `switchTo`. A new language needs a case here as well as an entry in `checks` and a table column.
bool* flagOf(SaveManager& s, LanguageSelection::Language l) {
    switch (l) {
        case LanguageSelection::English:
            return &s.English;
        case LanguageSelection::Chinese:
            return &s.Chinese;
        case LanguageSelection::Hindi:
            return &s.Hindi;
        case LanguageSelection::Spanish:
            return &s.Spanish;
        case LanguageSelection::French:
            return &s.French;
        case LanguageSelection::Portuguese:
            return &s.Portuguese;
        case LanguageSelection::Russian:
            return &s.Russian;
        case LanguageSelection::German:
            return &s.German;
    }
    // Reached only with a value outside the enum; callers dereference the result at once, so there
    // must be a flag to point at.
    return &s.English;
}

}  // namespace

std::string LanguageSelection::line(size_t slot, Language language) {
    // Both values index fixed lists, so the caller must keep them in range; builds with NDEBUG do
    // not test it.
    assert(slot < kSlots && static_cast<size_t>(language) < kLanguages);
    const std::string* l = table()->line(kSlotNames[slot], static_cast<size_t>(language));
    return l ? *l : std::string();
}

// The order must match `kSlotNames`: `describe` binds entry i under name i, and `switchTo` writes
// that name's line to the same entry. Index 9, for example, is `_select` in both. The pointers
// lead to this component's own members, so they are valid only as long as it lives.
std::array<Handle<UiText>*, LanguageSelection::kSlots> LanguageSelection::slots() {
    return {&_play,           &_shop,     &_setting,      &_exit,    &_rateUs,      &_moreGames, &_unlock,
            &_unlock1,        &_unlock2,  &_select,       &_select1, &_select2,     &_select3,   &_characters,
            &_gameDifficulty, &_practice, &_textPractice, &_easy,    &_textEasy,    &_normal,    &_textNormal,
            &_hard,           &_textHard, &_settings,     &_music,   &_sound,       &_bloodOn,   &_bloodYes,
            &_graphicSetting, &_low,      &_medium,       &_high,    &_sensitivity, &_mainMenu,  &_loading,
            &_language,       &_language1};
}

// In `Language` order, because `switchTo` compares the index with the enum value: French is 4, and
// entry 4 is `_frenchChek`.
std::array<Handle<Entity>*, LanguageSelection::kLanguages> LanguageSelection::checks() {
    return {&_englishChek, &_chineseChek,    &_hindiChek,   &_spanishChek,
            &_frenchChek,  &_portugueseChek, &_russianChek, &_germanChek};
}

void LanguageSelection::describe(FieldVisitor& v) {
    auto s = slots();
    for (size_t i = 0; i < kSlots; ++i) v.field(kSlotNames[i], *s[i]);
    v.field("_saveManager", _saveManager);
    v.field("_englishChek", _englishChek);
    v.field("_chineseChek", _chineseChek);
    v.field("_hindiChek", _hindiChek);
    v.field("_spanishChek", _spanishChek);
    v.field("_frenchChek", _frenchChek);
    v.field("_portugueseChek", _portugueseChek);
    v.field("_russianChek", _russianChek);
    v.field("_germanChek", _germanChek);
    v.method("SwitchEnglishLanguage", *this, &LanguageSelection::SwitchEnglishLanguage);
    v.method("SwitchChineseLanguage", *this, &LanguageSelection::SwitchChineseLanguage);
    v.method("SwitchHindiLanguage", *this, &LanguageSelection::SwitchHindiLanguage);
    v.method("SwitchSpanishLanguage", *this, &LanguageSelection::SwitchSpanishLanguage);
    v.method("SwitchFrenchLanguage", *this, &LanguageSelection::SwitchFrenchLanguage);
    v.method("SwitchPortugueseLanguage", *this, &LanguageSelection::SwitchPortugueseLanguage);
    v.method("SwitchRussianLanguage", *this, &LanguageSelection::SwitchRussianLanguage);
    v.method("SwitchGermanLanguage", *this, &LanguageSelection::SwitchGermanLanguage);
}

void LanguageSelection::start() {
    SaveManager* save = _saveManager.get();
    if (!save) {
        log::warn("LanguageSelection: no save record; the menu keeps its authored texts");
        return;
    }
    for (size_t i = 0; i < kLanguages; ++i) {
        auto l = static_cast<Language>(i);
        // The flag has to be read inside the loop, since `switchTo` rewrites all eight. With Hindi
        // (2) and German (7) both set, pass 2 switches to Hindi and clears German, so pass 7 does
        // nothing.
        if (*flagOf(*save, l)) switchTo(l);
    }
}

void LanguageSelection::switchTo(Language language) {
    if (SaveManager* save = _saveManager.get()) {
        // Writing every flag, not just the chosen one, leaves exactly one set: for Spanish only i
        // == 3 gives true. The save comes after the loop so that the stored record has that state
        // too.
        for (size_t i = 0; i < kLanguages; ++i)
            *flagOf(*save, static_cast<Language>(i)) = i == size_t(language);
        save->Save();
    } else {
        log::warn("LanguageSelection: no save record; the language is shown but not kept");
    }
    auto marks = checks();
    for (size_t i = 0; i < kLanguages; ++i)
        marks[i]->with([on = i == size_t(language)](Entity& e) { e.setActive(on); });
    // Held in a local so the table stays alive while the loop uses the line pointers it hands out.
    auto t = table();
    auto s = slots();
    for (size_t i = 0; i < kSlots; ++i) {
        const std::string* l = t->line(kSlotNames[i], static_cast<size_t>(language));
        // A missing key costs only its own label, which may then still show the previous language;
        // the remaining slots are written as usual.
        if (!l) {
            log::error(kTable, " has no key \"", kSlotNames[i], "\"; the label keeps its text");
            continue;
        }
        s[i]->with([&](UiText& text) { text.setText(*l); });
    }
}

void LanguageSelection::SwitchEnglishLanguage() { switchTo(English); }
void LanguageSelection::SwitchChineseLanguage() { switchTo(Chinese); }
void LanguageSelection::SwitchHindiLanguage() { switchTo(Hindi); }
void LanguageSelection::SwitchSpanishLanguage() { switchTo(Spanish); }
void LanguageSelection::SwitchFrenchLanguage() { switchTo(French); }
void LanguageSelection::SwitchPortugueseLanguage() { switchTo(Portuguese); }
void LanguageSelection::SwitchRussianLanguage() { switchTo(Russian); }
void LanguageSelection::SwitchGermanLanguage() { switchTo(German); }

}  // namespace ah
