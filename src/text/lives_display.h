// The HUD's lives line ("Lives: 3") in the save record's language, kept up to
// date with the death handler's count (written when either changes).
#pragma once

#include <memory>
#include <string>

#include "interfaces/death_handler.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SaveManager;
class TextTable;
class UiText;

class LivesDisplay : public Component {
public:
    Handle<IDeathHandler> _deathSystem;
    Handle<SaveManager> _saveManager;
    Handle<UiText> text;
    std::string table = "assets/text/lives.json";  // key "lives": a line with "{}" for the count

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    std::shared_ptr<const TextTable> m_table;
    std::string m_written;
};

}  // namespace ah
