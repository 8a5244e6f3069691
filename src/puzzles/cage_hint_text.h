// A cage's hint line in the save record's language. The cages and the card
// lock show their hint text but never write it (their hint routine is the
// plain one), so the text object carries its eight lines and writes the set
// language's into its UiText when it starts. Flags are tested in the
// record's order and the first set one wins; none set leaves the authored
// text.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

class CageHintText : public Component {
public:
    Handle<SaveManager> _saveManager;
    Handle<UiText> _text;
    std::string English, Chinese, Hindi, Spanish, French, Portuguese, Russian, German;

    void describe(FieldVisitor& v) override;
    void start() override;
    // The line of the record's language, or null when no flag is set.
    const std::string* line(const SaveManager& s) const;
};

}  // namespace ah
