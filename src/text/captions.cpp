/*
 * Watches the audio system for newly started sounds and puts up a text line for those listed in
 * clips. Each frame update picks out the sounds not yet seen, filters them by range and direction,
 * hands the key to show, drops expired lines and calls layout to fill the slots. The on/off choice
 * is read from the store each frame, so a change made elsewhere takes effect at the next update.
 * clips, keys, ranges and behindOnly are parallel lists read with one index.
 */
#include "text/captions.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/store/store_system.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"
#include "text/level_texts.h"

namespace ah {

bool Captions::enabled(World& world) { return preferences(world).getFloat(kStoreKey, 1.0f) != 0.0f; }

void Captions::setEnabled(World& world, bool on) {
    KeyValueStore& store = preferences(world);
    store.setFloat(kStoreKey, on ? 1.0f : 0.0f);
    store.flush();
}

void Captions::SetCaptions(bool on) { setEnabled(world(), on); }

void Captions::ToggleCaptions() { setEnabled(world(), !enabled(world())); }

void Captions::describe(FieldVisitor& v) {
    v.field("_saveManager", _saveManager);
    v.field("slots", slots);
    v.field("table", table);
    v.field("clips", clips);
    v.field("keys", keys);
    v.field("ranges", ranges);
    v.field("behindOnly", behindOnly);
    v.field("duration", duration);
    v.field("behindAngle", behindAngle);
    v.field("shown", shown);
    v.method("SetCaptions", *this, &Captions::SetCaptions);
    v.method("ToggleCaptions", *this, &Captions::ToggleCaptions);
}

void Captions::start() {
    std::vector<std::string> errors;
    m_table = loadTextTable(table, errors);
    for (auto& e : errors) log::error(e);
    const std::string where = entity().path() + "#Captions: ";
    if (keys.size() != clips.size() || ranges.size() != clips.size() || behindOnly.size() != clips.size())
        log::error(where, clips.size(), " clips, ", keys.size(), " keys, ", ranges.size(), " ranges and ",
                   behindOnly.size(), " behind flags: the sounds past the shortest list get no line");
    for (size_t i = 0; i < keys.size(); ++i) {
        // A behind-only sound never shows its plain line, so only its ".behind" key is required.
        if (!(i < behindOnly.size() && behindOnly[i]) && !m_table->has(keys[i]))
            log::error(where, table, " has no key \"", keys[i], "\"");
        if (!m_table->has(keys[i] + ".behind")) log::error(where, table, " has no key \"", keys[i], ".behind\"");
    }
    // Sounds from before the level began are not news.
    m_seen = audio(world()).lastStartedSerial();
    layout();
}

void Captions::update() {
    AudioSystem& a = audio(world());
    const double now = world().time().frameTime;
    const bool on = enabled(world());
    // The shortest list bounds the search, so an index found is valid in all four.
    const size_t n = std::min({clips.size(), keys.size(), ranges.size(), behindOnly.size()});
    const AudioListener* listener = a.activeListener();
    for (const StartedSound& s : a.startedSounds()) {
        if (s.serial <= m_seen) continue;
        // Moved on even when captions are off or there is no listener, so switching them on does
        // not bring up old sounds. The test above relies on serials rising through the list.
        m_seen = s.serial;
        if (!on || !listener) continue;
        auto it = std::find(clips.begin(), clips.begin() + static_cast<std::ptrdiff_t>(n), s.clip);
        if (it == clips.begin() + static_cast<std::ptrdiff_t>(n)) continue;
        size_t i = static_cast<size_t>(it - clips.begin());
        const Transform& t = listener->entity().transform();
        Vec3 to = s.position - t.position();
        bool behind = false;
        // A non-spatial sound skips both tests: it has no range limit and never counts as behind,
        // so a behind-only entry gets no line from it.
        if (s.spatial) {
            if (to.magnitude() > ranges[i]) continue;
            Vec3 f = t.forward();
            float fl = std::sqrt(f.x * f.x + f.z * f.z), tl = std::sqrt(to.x * to.x + to.z * to.z);
            // Direction is judged across the floor, ignoring height. A view straight up or down,
            // or a sound within half a unit across the floor, gives no usable direction and counts
            // as not behind.
            if (fl > 1e-4f && tl > 0.5f) {
                float c = (f.x * to.x + f.z * to.z) / (fl * tl);
                // A wider angle has a smaller cosine: 110 degrees gives about -0.34, so a sound
                // directly to the side (c = 0) is not behind and one straight back (c = -1) is.
                behind = c < std::cos(behindAngle * 3.14159265f / 180.0f);
            }
        }
        if (behindOnly[i] && !behind) continue;
        show(behind ? keys[i] + ".behind" : keys[i]);
    }
    if (!on) m_lines.clear();
    std::erase_if(m_lines, [&](const Line& l) { return l.until <= now; });
    layout();
}

void Captions::show(const std::string& key) {
    // A repeat drops its old line and returns as the newest with a fresh end time. The plain and
    // ".behind" keys count as different lines.
    std::erase_if(m_lines, [&](const Line& l) { return l.key == key; });
    m_lines.push_back({key, world().time().frameTime + duration});
    while (m_lines.size() > std::max<size_t>(slots.size(), 1)) m_lines.erase(m_lines.begin());
}

void Captions::layout() {
    const SaveManager* save = _saveManager.get();
    int language = save ? LevelTexts::language(*save) : -1;
    const size_t column = language < 0 ? 0 : static_cast<size_t>(language);
    shown = static_cast<int>(m_lines.size());
    // Newest at the bottom.
    for (size_t i = 0; i < slots.size(); ++i) {
        Entity* e = slots[i].get();
        if (!e) continue;
        bool used = i < m_lines.size();
        if (used) {
            // Slot 0 takes the last line: with 3 lines, slots 0, 1 and 2 show indexes 2, 1 and 0.
            const std::string& key = m_lines[m_lines.size() - 1 - i].key;
            const std::string* line = m_table ? m_table->line(key, column) : nullptr;
            if (UiText* t = e->getComponentInChildren<UiText>(true)) {
                // A key without a line in the table is shown as it stands.
                std::string text = line ? *line : key;
                if (t->text != text) t->setText(text);
            }
        }
        if (e->activeSelf() != used) e->setActive(used);
    }
}

}  // namespace ah
