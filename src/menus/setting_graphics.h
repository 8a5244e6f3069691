// Three buttons that set the renderer's quality level: Low 1, Medium 3,
// High 5. The chosen button grows to 1 and the other two shrink to 0.85; only
// its check mark shows. The choice is not stored: it lasts until the
// application ends (the level's own renderer settings keep it over scene
// loads).
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SettingGraphics : public Component {
public:
    static constexpr int kLow = 1;
    static constexpr int kMedium = 3;
    static constexpr int kHigh = 5;
    static constexpr float kChosenScale = 1.0f;
    static constexpr float kOtherScale = 0.85f;
    static constexpr float kScaleSeconds = 0.7f;

    Handle<Entity> _buttonLow;
    Handle<Entity> _buttonMedium;
    Handle<Entity> _buttonHigh;
    Handle<Entity> _chekLow;
    Handle<Entity> _chekMedium;
    Handle<Entity> _chekHigh;

    void Low();
    void Medium();
    void High();

    void describe(FieldVisitor& v) override;
    // Marks the level in use (the renderer's default, a choice made earlier
    // in the run, or the command line's) without a tween.
    void start() override;

private:
    void choose(int slot, bool animate);
};

}  // namespace ah
