// The texts of a level's own screens (the HUD's buttons, the death screens,
// the extra-life offer, the hint lines, the keypads, the ending) in the save
// record's language. The lines live in a translation table file; the level
// lists which text object shows which key.
//
// It writes every text when it starts and again whenever the record's
// language differs from the one last written (the flags are read each frame,
// so a switch made while the level runs shows on the next frame). With no
// flag set the texts keep their authored lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SaveManager;
class TextTable;
class UiText;

class LevelTexts : public Component {
  public:
    Handle<SaveManager> _saveManager;
    std::string table = "assets/text/school.json";
    std::vector<Handle<UiText>> texts;  // texts[i] shows the line of keys[i]
    std::vector<std::string> keys;

    // The language the record's flags select: readers write the line of each
    // set flag in record order, so the last set one is what stays; -1 when
    // none is set.
    static int language(const SaveManager& save);

    // The language last written (-1 before the first write).
    int written() const { return m_written; }

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;

  private:
    void write(int language);

    std::shared_ptr<const TextTable> m_table;
    int m_written = -1;
};

}  // namespace ah
