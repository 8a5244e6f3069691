/*
 * Shows the hint for the current step: a picture, a paragraph and a button, faded in with a dark
 * layer. start writes the table's texts into the panel in the save record's language; setHintStage
 * marks a step, currentStage finds it, OpenHint shows it and SkipStartText fades the panel away.
 * The step is kept as flags in chekHint, not as a number. Names, fields and languages are matched
 * by position across several arrays, so their orders must change together.
 */
#include "text/hint_system.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

namespace {

// This is also the column order of the table's lines, and languageFlags must list its flags in the
// same order.
constexpr size_t kLanguages = 8;  // English, Chinese, Hindi, Spanish, French, Portuguese, Russian, German

constexpr float kFadeIn = 1.0f;   // seconds
constexpr float kFadeOut = 0.4f;  // per image, one after another

constexpr const char* kTable = "assets/text/hint_panel.json";

// The slots' names: their fields, and their keys in the table.
constexpr std::array<const char*, HintSystem::kLabels> kLabelNames{"_options",  "_music", "_sound",
                                                                   "_mainMenu", "_play",  "_sensitivity"};
// Pairs by index with texts(), as kLabelNames does with labels(); a swap in one alone would put a
// paragraph in the wrong field.
constexpr std::array<const char*, HintSystem::kParagraphs> kTextNames{
    "_text1", "_text2", "_text3",  "_text4",  "_text5",  "_text6",  "_text7",
    "_text8", "_text9", "_text10", "_text11", "_text12", "_text13", "_text14"};

std::shared_ptr<const TextTable> table() { return loadTextTableLogged(kTable); }

std::array<bool, kLanguages> languageFlags(const SaveManager& s) {
    return {s.English, s.Chinese, s.Hindi, s.Spanish, s.French, s.Portuguese, s.Russian, s.German};
}

Handle<AlphaTarget> alphaOf(const Handle<UiImage>& h) { return Handle<AlphaTarget>(h.get()); }

}  // namespace

std::string HintSystem::paragraph(size_t stage, size_t language) {
    // Callers must keep both indexes in range: assert is compiled out when NDEBUG is defined.
    assert(stage < kParagraphs && language < kLanguages);
    return table()->lineOrEmpty(kTextNames[stage], language);
}

std::string HintSystem::label(size_t slot, size_t language) {
    assert(slot < kLabels && language < kLanguages);
    return table()->lineOrEmpty(kLabelNames[slot], language);
}

// Returns pointers to the member handles, not copies, so describe can bind the fields themselves
// through them.
std::array<Handle<UiText>*, HintSystem::kParagraphs> HintSystem::texts() {
    return {&_text1, &_text2, &_text3,  &_text4,  &_text5,  &_text6,  &_text7,
            &_text8, &_text9, &_text10, &_text11, &_text12, &_text13, &_text14};
}

std::array<Handle<UiText>*, HintSystem::kLabels> HintSystem::labels() {
    return {&_options, &_music, &_sound, &_mainMenu, &_play, &_sensitivity};
}

void HintSystem::describe(FieldVisitor& v) {
    v.field("_load", _load);
    v.field("_options", _options);
    v.field("_music", _music);
    v.field("_sound", _sound);
    v.field("_mainMenu", _mainMenu);
    v.field("_play", _play);
    v.field("_sensitivity", _sensitivity);
    auto t = texts();
    for (size_t i = 0; i < kParagraphs; ++i) v.field(kTextNames[i], *t[i]);
    v.field("hintObj", hintObj);
    v.field("mainImage", mainImage);
    v.field("dark", dark);
    v.field("button", button);
    v.field("hint", hint);
    v.field("chekHint", chekHint);
    v.getter("stage", [this] { return currentStage(); });
    v.method("HintReward", *this, &HintSystem::HintReward);
    v.method("OpenHint", *this, &HintSystem::OpenHint);
    v.method("SkipStartText", *this, &HintSystem::SkipStartText);
}

void HintSystem::start() {
    const SaveManager* save = _load.get();
    if (!save) {
        log::warn("HintSystem: no save record; the panel keeps its authored texts");
        return;
    }
    auto flags = languageFlags(*save);
    // Were several flags set, each language would be written in turn and the last in column order
    // would remain. With none set the authored texts stay.
    for (size_t l = 0; l < kLanguages; ++l)
        if (flags[l]) writeLanguage(l);
}

void HintSystem::writeLanguage(size_t language) {
    auto lines = table();
    auto l = labels();
    // A name the table lacks leaves the authored text in place instead of blanking it.
    for (size_t i = 0; i < kLabels; ++i)
        if (lines->has(kLabelNames[i]))
            l[i]->with([&](UiText& t) { t.setText(lines->lineOrEmpty(kLabelNames[i], language)); });
    auto p = texts();
    for (size_t i = 0; i < kParagraphs; ++i)
        if (lines->has(kTextNames[i]))
            p[i]->with([&](UiText& t) { t.setText(lines->lineOrEmpty(kTextNames[i], language)); });
}

// The lowest set flag wins: with entries 1 and 3 set the result is 1. With none set it is -1.
int HintSystem::currentStage() const {
    for (size_t i = 0; i < chekHint.size() && i < size_t(kStages); ++i)
        if (chekHint[i]) return int(i);
    return -1;
}

bool HintSystem::hintStage(int stage) const {
    return stage >= 0 && size_t(stage) < chekHint.size() && chekHint[size_t(stage)];
}

// Changes one flag only. To move on, a caller must also clear the earlier step, or currentStage
// goes on reporting the lower one.
void HintSystem::setHintStage(int stage, bool set) {
    if (stage < 0 || stage >= kStages) {
        log::warn("HintSystem: no hint stage ", stage, " (0..", kStages - 1, ")");
        return;
    }
    // A shorter authored array (the level check reports it) grows rather than
    // losing the step.
    if (size_t(stage) >= chekHint.size()) chekHint.resize(size_t(kStages), false);
    chekHint[size_t(stage)] = set;
}

void HintSystem::HintReward() { OpenHint(); }

void HintSystem::OpenHint() {
    AnalyticsSystem& events = analytics(world());
    events.logEvent("hint_activated");
    const int stage = currentStage();
    // The activation event is already logged by now, so a request with no step set is still
    // counted though the panel does not open.
    if (stage < 0) return;
    // Quest events count from 1, so stage 0 logs "quest_1". A stage of 14 or more has no paragraph
    // and gets neither this event nor a text.
    if (stage < int(kParagraphs)) events.logEvent("quest_" + std::to_string(stage + 1));

    mainImage.with([&](UiImage& img) {
        if (size_t(stage) < hint.size())
            img.setSprite(hint[size_t(stage)]);
        else
            log::warn("HintSystem: no picture for hint stage ", stage);
    });
    hintObj.with([](Entity& e) { e.setActive(true); });
    TweenEngine& tw = tweens(world());
    tw.play(*this, Tween::fadeAlpha(alphaOf(dark), 1, kFadeIn));
    tw.sequence(*this).append(Tween::fadeAlpha(alphaOf(mainImage), 1, kFadeIn));

    if (stage < int(kParagraphs)) {
        texts()[size_t(stage)]->with([](UiText& t) { t.entity().setActive(true); });
    }
    tw.play(*this, Tween::fadeAlpha(alphaOf(button), 1, kFadeIn));
}

// Hides the paragraphs at once, then fades the button, the picture and the dark layer in turn, 3 x
// 0.4 = 1.2 seconds in all. hintObj is switched off only in the closing callback, since doing so
// earlier would cut the fades short.
void HintSystem::SkipStartText() {
    // Goes through every paragraph because the step may have changed since the panel was opened.
    for (Handle<UiText>* t : texts()) {
        if (UiText* text = t->get()) text->entity().setActive(false);
    }
    tweens(world())
        .sequence(*this)
        .append(Tween::fadeAlpha(alphaOf(button), 0, kFadeOut))
        .append(Tween::fadeAlpha(alphaOf(mainImage), 0, kFadeOut))
        .append(Tween::fadeAlpha(alphaOf(dark), 0, kFadeOut))
        .appendCallback([this] { hintObj.with([](Entity& e) { e.setActive(false); }); });
}

// Adds its findings to faults and repairs nothing. The opening state must be entry 0 alone: flags
// 0 and 2 both set give a count of 2 and a fault, and so does entry 1 set by itself.
void HintSystem::checkLevel(std::vector<std::string>& faults) const {
    if (chekHint.size() != size_t(kStages))
        faults.push_back("chekHint has " + std::to_string(chekHint.size()) + " entries, not " +
                         std::to_string(kStages));
    if (hint.size() != size_t(kStages))
        faults.push_back("hint has " + std::to_string(hint.size()) + " pictures, not " +
                         std::to_string(kStages));
    int set = 0;
    for (bool b : chekHint) set += b ? 1 : 0;
    if (set != 1 || chekHint.empty() || !chekHint[0])
        faults.push_back("chekHint should start with entry 0 set and no other");
}

}  // namespace ah
