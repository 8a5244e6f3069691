/*
 * Keeps a level's listed text objects on the table lines for the record's language. `start` loads
 * the table, reports mismatched lists and missing keys, and does the first write; `update` then
 * polls the flags and calls `write` only when the result differs from `m_written`.
 */
#include "text/level_texts.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

void LevelTexts::describe(FieldVisitor& v) {
    v.field("_saveManager", _saveManager);
    v.field("table", table);
    v.field("texts", texts);
    v.field("keys", keys);
}

int LevelTexts::language(const SaveManager& s) {
    const bool flags[kTextLanguages] = {s.English, s.Chinese,    s.Hindi,   s.Spanish,
                                        s.French,  s.Portuguese, s.Russian, s.German};
    // Later flags overwrite earlier ones: with English (0) and French (4) set, the result is 4.
    int chosen = -1;
    for (size_t i = 0; i < kTextLanguages; ++i)
        if (flags[i]) chosen = static_cast<int>(i);
    return chosen;
}

void LevelTexts::start() {
    std::vector<std::string> errors;
    m_table = loadTextTable(table, errors);
    for (auto& e : errors) log::error(e);
    const std::string where = entity().path() + "#LevelTexts: ";
    if (texts.size() != keys.size())
        log::error(where, texts.size(), " texts but ", keys.size(),
                   " keys; the texts past the shorter list stay");
    for (size_t i = 0; i < keys.size(); ++i)
        if (!m_table->has(keys[i])) log::error(where, table, " has no key \"", keys[i], "\"");
    if (SaveManager* save = _saveManager.get()) write(language(*save));
}

void LevelTexts::update() {
    SaveManager* save = _saveManager.get();
    if (!save) return;
    if (int l = language(*save); l != m_written) write(l);
}

void LevelTexts::write(int l) {
    // Recorded even when nothing can be written; otherwise `update` would call again every frame
    // after the flags were cleared.
    m_written = l;
    if (l < 0 || !m_table) return;
    const size_t n = std::min(texts.size(), keys.size());
    for (size_t i = 0; i < n; ++i)
        if (const std::string* line = m_table->line(keys[i], static_cast<size_t>(l)))
            texts[i].with([&](UiText& t) {
                // Texts that already show the line are left untouched.
                if (t.text != *line) t.setText(*line);
            });
}

}  // namespace ah
