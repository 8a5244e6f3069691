/*
 * Builds the lives line each frame from the table's pattern and the death handler's count, and
 * touches the text object only when the finished line changes.
 */
#include "text/lives_display.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"
#include "text/level_texts.h"

namespace ah {

namespace {

std::string count(float v) {
    if (v <= 0) return "0";  // an extra life taken at zero still shows none left
    char buf[32];
    // Whole counts print without decimals, so 3 gives "3" and 1.5 gives "1.5".
    if (v == std::floor(v)) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

void LivesDisplay::describe(FieldVisitor& v) {
    v.field("_deathSystem", _deathSystem);
    v.field("_saveManager", _saveManager);
    v.field("text", text);
    v.field("table", table);
}

void LivesDisplay::start() {
    std::vector<std::string> errors;
    m_table = loadTextTable(table, errors);
    for (auto& e : errors) log::error(e);
    if (!m_table->has("lives")) log::error(entity().path(), "#LivesDisplay: ", table, " has no key \"lives\"");
    // Shows the line at once instead of waiting for the first frame update.
    update();
}

void LivesDisplay::update() {
    UiText* t = text.get();
    IDeathHandler* d = _deathSystem.get();
    if (!t || !d) return;
    const SaveManager* save = _saveManager.get();
    int l = save ? LevelTexts::language(*save) : -1;
    std::string line = "Lives: {}";
    // With no record or no flag set, column 0 is used; without a line, the English pattern above
    // stays.
    if (m_table)
        if (const std::string* s = m_table->line("lives", l < 0 ? 0 : static_cast<size_t>(l))) line = *s;
    if (auto at = line.find("{}"); at != std::string::npos) line.replace(at, 2, count(d->livesLeft()));
    if (line != m_written) {
        m_written = line;
        t->setText(line);
    }
}

}  // namespace ah
