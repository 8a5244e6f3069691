/*
 * Turns a press on one of three buttons into a renderer quality level, and a quality level back
 * into the look of the buttons. The three press handlers go through choose() with slot 0, 1 or 2,
 * and that slot indexes the levels, the buttons and the check marks alike, so these arrays must
 * keep one order. start() goes the other way, from the renderer's current level to a slot, and
 * sets the scales at once.
 */
#include "menus/setting_graphics.h"

#include <array>

#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
constexpr std::array<int, 3> kLevels{SettingGraphics::kLow, SettingGraphics::kMedium, SettingGraphics::kHigh};
}

void SettingGraphics::describe(FieldVisitor& v) {
    v.field("_buttonLow", _buttonLow);
    v.field("_buttonMedium", _buttonMedium);
    v.field("_buttonHigh", _buttonHigh);
    v.field("_chekLow", _chekLow);
    v.field("_chekMedium", _chekMedium);
    v.field("_chekHigh", _chekHigh);
    v.method("Low", *this, &SettingGraphics::Low);
    v.method("Medium", *this, &SettingGraphics::Medium);
    v.method("High", *this, &SettingGraphics::High);
}

void SettingGraphics::start() {
    // Levels 2 and 3 mark Medium; 4 and above mark High.
    int level = renderSettings(world()).qualityLevel();
    // The nearest of the three presets marks a level set another way (0, 2, 4).
    int slot = level <= 1 ? 0 : level <= 3 ? 1 : 2;
    const std::array<Handle<Entity>*, 3> buttons{&_buttonLow, &_buttonMedium, &_buttonHigh};
    const std::array<Handle<Entity>*, 3> checks{&_chekLow, &_chekMedium, &_chekHigh};
    for (size_t i = 0; i < 3; ++i) {
        float s = static_cast<int>(i) == slot ? kChosenScale : kOtherScale;
        buttons[i]->with([s](Entity& e) { e.transform().setLocalScale(Vec3{s, s, s}); });
        checks[i]->with([&](Entity& e) { e.setActive(static_cast<int>(i) == slot); });
    }
}

void SettingGraphics::choose(int slot, bool animate) {
    // The slot is used as an index without a check, so it must be 0, 1 or 2.
    renderSettings(world()).setQualityLevel(kLevels[static_cast<size_t>(slot)]);
    const std::array<Handle<Entity>*, 3> buttons{&_buttonLow, &_buttonMedium, &_buttonHigh};
    const std::array<Handle<Entity>*, 3> checks{&_chekLow, &_chekMedium, &_chekHigh};
    if (animate) {
        Sequence& seq = tweens(world()).sequence(*this);
        for (size_t i = 0; i < 3; ++i) {
            float s = static_cast<int>(i) == slot ? kChosenScale : kOtherScale;
            auto t = Tween::scale(*buttons[i], Vec3{s, s, s}, kScaleSeconds);
            // The first scale opens a step and the other two join it, so the three buttons change
            // size together.
            if (i == 0) seq.append(std::move(t));
            else seq.join(std::move(t));
        }
    }
    // The check marks switch at once and do not wait for the scale tween.
    for (size_t i = 0; i < 3; ++i) checks[i]->with([&](Entity& e) { e.setActive(static_cast<int>(i) == slot); });
}

void SettingGraphics::Low() { choose(0, true); }
void SettingGraphics::Medium() { choose(1, true); }
void SettingGraphics::High() { choose(2, true); }

}  // namespace ah
