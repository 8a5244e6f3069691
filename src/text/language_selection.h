// The menu's language switch: owns the first scene's menu labels in all eight
// languages, writes the language flags of the save record and saves it.
//
// There is no shared string table and no change notice: every text-owning
// component has its own table and reads the record's flags whenever it sets a
// text. This one writes its labels
// when it starts (the stored language) and on every switch.
//
// Start relies on the record in memory being current; in the menu scene the
// main menu (earlier in scene order) loads it from the store first.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SaveManager;
class UiText;

class LanguageSelection : public Component {
  public:
    // The record's flag order; also the column order of the label table.
    enum Language { English, Chinese, Hindi, Spanish, French, Portuguese, Russian, German };
    static constexpr size_t kLanguages = 8;
    static constexpr size_t kSlots = 37;

    // The 37 label slots, in declaration order (every one set by the level).
    Handle<UiText> _play;
    Handle<UiText> _shop;
    Handle<UiText> _setting;
    Handle<UiText> _exit;
    Handle<UiText> _rateUs;
    Handle<UiText> _moreGames;
    Handle<UiText> _unlock;  // the three skins' unlock buttons
    Handle<UiText> _unlock1;
    Handle<UiText> _unlock2;
    Handle<UiText> _select;  // the four skins' select buttons
    Handle<UiText> _select1;
    Handle<UiText> _select2;
    Handle<UiText> _select3;
    Handle<UiText> _characters;  // heading of the skins screen
    Handle<UiText> _gameDifficulty;
    Handle<UiText> _practice;  // the Ghost mode
    Handle<UiText> _textPractice;
    Handle<UiText> _easy;
    Handle<UiText> _textEasy;
    Handle<UiText> _normal;
    Handle<UiText> _textNormal;
    Handle<UiText> _hard;
    Handle<UiText> _textHard;
    Handle<UiText> _settings;  // the settings screen's title
    Handle<UiText> _music;
    Handle<UiText> _sound;
    Handle<UiText> _bloodOn;   // "Blood yes"
    Handle<UiText> _bloodYes;  // "Blood no" (the name is the label's, not its meaning)
    Handle<UiText> _graphicSetting;
    Handle<UiText> _low;
    Handle<UiText> _medium;
    Handle<UiText> _high;
    Handle<UiText> _sensitivity;
    Handle<UiText> _mainMenu;
    Handle<UiText> _loading;
    Handle<UiText> _language;  // the menu's and the first-run window's headings
    Handle<UiText> _language1;

    Handle<SaveManager> _saveManager;

    // Shown beside the current language's button, the other seven hidden.
    Handle<Entity> _englishChek;
    Handle<Entity> _chineseChek;
    Handle<Entity> _hindiChek;
    Handle<Entity> _spanishChek;
    Handle<Entity> _frenchChek;
    Handle<Entity> _portugueseChek;
    Handle<Entity> _russianChek;
    Handle<Entity> _germanChek;

    // Each sets its own flag and clears the other seven, saves the record (the
    // store holds it at once), moves the check mark and relabels all 37 slots.
    // Choosing the current language does all of it again.
    void SwitchEnglishLanguage();
    void SwitchChineseLanguage();
    void SwitchHindiLanguage();
    void SwitchSpanishLanguage();
    void SwitchFrenchLanguage();
    void SwitchPortugueseLanguage();
    void SwitchRussianLanguage();
    void SwitchGermanLanguage();

    // Slot `slot` (declaration order, < kSlots) in `language`, from the table
    // assets/text/menu.json (the slot's field name is its key); empty when
    // the table lacks it. "\n" in a line is a line break.
    static std::string line(size_t slot, Language language);

    void describe(FieldVisitor& v) override;
    // Applies the stored language: every set flag, tested in record order and
    // read afresh after each switch, runs its switch, so with several set the
    // first wins and with none set nothing changes.
    void start() override;

  private:
    void switchTo(Language language);
    std::array<Handle<UiText>*, kSlots> slots();
    std::array<Handle<Entity>*, kLanguages> checks();
};

}  // namespace ah
