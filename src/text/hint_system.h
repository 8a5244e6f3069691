// The hint panel: a picture and a paragraph for the current hint stage,
// faded in over the game on request and closed by its own button. Owns the
// stage flags (`chekHint`), which the puzzles and quests move on as they are
// solved (through IHintStages), and the panel's texts in all eight languages;
// when it starts it also writes the labels of the in-level settings panel.
//
// French shows the English paragraphs: the paragraphs exist in the seven other
// languages only. The labels have a French column of their own.
//
// The stage is not saved: every level starts at the authored array (entry 0
// set). A stage with no set entry opens nothing beyond the "hint_activated"
// event; stage 14 shows its picture alone.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "interfaces/hint_stages.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"

namespace ah {

class SaveManager;
class UiImage;
class UiText;

class HintSystem : public Component, public IHintStages, public LevelCheckable {
public:
    static constexpr size_t kLabels = 6;      // _options .. _sensitivity
    static constexpr size_t kParagraphs = 14;  // _text1 .. _text14, stages 0 .. 13

    Handle<SaveManager> _load;  // the language flags

    // Labels of the in-level settings panel.
    Handle<UiText> _options;
    Handle<UiText> _music;
    Handle<UiText> _sound;
    Handle<UiText> _mainMenu;
    Handle<UiText> _play;
    Handle<UiText> _sensitivity;

    // The paragraphs of stages 0 .. 13, one object each, inactive until shown.
    Handle<UiText> _text1;
    Handle<UiText> _text2;
    Handle<UiText> _text3;
    Handle<UiText> _text4;
    Handle<UiText> _text5;
    Handle<UiText> _text6;
    Handle<UiText> _text7;
    Handle<UiText> _text8;
    Handle<UiText> _text9;
    Handle<UiText> _text10;
    Handle<UiText> _text11;
    Handle<UiText> _text12;
    Handle<UiText> _text13;
    Handle<UiText> _text14;

    Handle<Entity> hintObj;     // the panel, inactive while closed
    Handle<UiImage> mainImage;  // the stage's picture
    Handle<UiImage> dark;       // the backdrop behind the panel
    Handle<UiImage> button;     // the close button's image
    std::vector<std::string> hint;  // picture (sprite name) per stage, index = stage; 15 authored
    std::vector<bool> chekHint;     // stage flags, 15 authored with entry 0 set

    // The hint button: opens the hint.
    void HintReward();
    // Logs "hint_activated", then for the first set stage its "quest_N" event
    // (stages 0 .. 13), and fades in the panel with that stage's picture and
    // paragraph.
    void OpenHint();
    // The close button: hides the paragraphs at once, then fades the button,
    // the picture and the backdrop out one after another (0.4 s each) and
    // deactivates the panel.
    void SkipStartText();

    // The first set stage, or -1 with none set.
    int currentStage() const;

    // IHintStages
    bool hintStage(int stage) const override;
    void setHintStage(int stage, bool set) override;

    // The paragraph of `stage` (< kParagraphs) and label `slot` (< kLabels,
    // declaration order) in `language` (the record's flag order).
    static std::string paragraph(size_t stage, size_t language);
    static std::string label(size_t slot, size_t language);

    void describe(FieldVisitor& v) override;
    void start() override;
    void checkLevel(std::vector<std::string>& faults) const override;

private:
    std::array<Handle<UiText>*, kParagraphs> texts();
    std::array<Handle<UiText>*, kLabels> labels();
    void writeLanguage(size_t language);
};

}  // namespace ah
