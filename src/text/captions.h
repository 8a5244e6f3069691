// Captions for the sounds that matter: the teacher's laughs and growls, her
// steps nearby, a door behind the player. Each sound that starts within its
// range of the listener shows its line for a few seconds (the same sound again
// keeps its line up rather than adding another), saying "behind you" when it
// came from behind the view; a door is only worth a line when it is behind.
// The lines are the table's, in the save record's language.
//
// The player turns them off and on (a toggle of the settings); the choice is
// kept in the store under "Captions" (1 on, 0 off; on when never chosen).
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

class Captions : public Component {
public:
    static constexpr const char* kStoreKey = "Captions";
    static bool enabled(World& world);
    static void setEnabled(World& world, bool on);

    Handle<SaveManager> _saveManager;
    // Bottom to top; each shows a line in the first UiText below it.
    std::vector<Handle<Entity>> slots;
    std::string table = "assets/text/captions.json";
    // Per sound: its clip, its line's key (the behind line is key + ".behind"),
    // how far it is worth a line (scene units), and whether only from behind.
    std::vector<std::string> clips;
    std::vector<std::string> keys;
    std::vector<float> ranges;
    std::vector<bool> behindOnly;
    float duration = 3.5f;     // seconds a line stays
    float behindAngle = 110;   // degrees from the view's forward, across the floor

    // Toggles' operations.
    void SetCaptions(bool on);
    void ToggleCaptions();

    int shown = 0;  // lines up now (read-only)

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    struct Line {
        std::string key;
        double until = 0;
    };
    void show(const std::string& key);
    void layout();

    std::shared_ptr<const TextTable> m_table;
    std::vector<Line> m_lines;  // oldest first
    uint64_t m_seen = 0;        // the last started sound looked at
};

}  // namespace ah
