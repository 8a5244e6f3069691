/*
 * Chooses one of eight authored lines by the save record's language flags and writes it once, in
 * start(). A language change after that does not reach the text through this component.
 */
#include "puzzles/cage_hint_text.h"

namespace ah {

void CageHintText::describe(FieldVisitor& v) {
    v.field("_saveManager", _saveManager);
    v.field("_text", _text);
    v.field("English", English);
    v.field("Chinese", Chinese);
    v.field("Hindi", Hindi);
    v.field("Spanish", Spanish);
    v.field("French", French);
    v.field("Portuguese", Portuguese);
    v.field("Russian", Russian);
    v.field("German", German);
}

// The result points into this component's own strings, so it must not outlive the component.
const std::string* CageHintText::line(const SaveManager& s) const {
    const std::pair<bool, const std::string*> byFlag[] = {
        {s.English, &English}, {s.Chinese, &Chinese}, {s.Hindi, &Hindi}, {s.Spanish, &Spanish},
        {s.French, &French},   {s.Portuguese, &Portuguese}, {s.Russian, &Russian}, {s.German, &German},
    };
    for (auto& [set, text] : byFlag)
        if (set) return text;
    return nullptr;
}

void CageHintText::start() {
    SaveManager* save = _saveManager.get();
    if (!save) return;
    // A set flag with an empty line still gives a non-null pointer and blanks the text.
    if (const std::string* l = line(*save)) _text.with([&](UiText& t) { t.setText(*l); });
}

}  // namespace ah
