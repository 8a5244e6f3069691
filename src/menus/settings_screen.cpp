/*
 * Shows, stores and applies the brightness, the field of view and the inverted look. Values reach
 * their targets by two paths: applyAll() at the start from the settings object, and a row's
 * handler on a change, straight from the control once the store has succeeded. The controls
 * themselves are filled only by Open(). Open(), Close() and onDestroy() together maintain the
 * shared Shown handle.
 */
#include "menus/settings_screen.h"

#include "interfaces/player_controls.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/render_components.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "state/project_settings.h"

namespace ah {

void SettingsScreen::describe(FieldVisitor& v) {
    v.field("panel", panel);
    v.field("sliderBrightness", sliderBrightness);
    v.field("sliderFieldOfView", sliderFieldOfView);
    v.field("toggleInvertLook", toggleInvertLook);
    v.field("look", look);
    v.field("cameras", cameras);
    v.method("Open", *this, &SettingsScreen::Open);
    v.method("Close", *this, &SettingsScreen::Close);
    v.method("SliderBrightness", *this, &SettingsScreen::SliderBrightness);
    v.method("SliderFieldOfView", *this, &SettingsScreen::SliderFieldOfView);
    v.method("ToggleInvertLook", *this, &SettingsScreen::ToggleInvertLook);
}

void SettingsScreen::start() { applyAll(); }

void SettingsScreen::onDestroy() {
    // A screen destroyed while open must not stay in Shown; the comparison keeps it from clearing
    // a handle that another screen has set.
    if (Shown.get() == this) Shown = {};
}

// The panel's own active flag is the state, so there is no second flag to keep in step with it.
bool SettingsScreen::isOpen() const {
    const Entity* p = panel.get();
    return p && p->activeSelf();
}

void SettingsScreen::Open() {
    if (isOpen()) return;
    // The controls get their values before the panel is switched on, so it never appears with old
    // ones.
    showStored();
    panel.with([](Entity& e) { e.setActive(true); });
    Shown = Handle<SettingsScreen>(this);
}

void SettingsScreen::Close() {
    if (!isOpen()) return;
    panel.with([](Entity& e) { e.setActive(false); });
    if (Shown.get() == this) Shown = {};
}

void SettingsScreen::showStored() {
    ProjectSettings* s = ProjectSettings::Instance.get();
    if (!s) return;
    sliderBrightness.with([s](UiSlider& u) { u.setValue(s->brightness); });
    sliderFieldOfView.with([s](UiSlider& u) { u.setValue(s->fieldOfView); });
    toggleInvertLook.with([s](UiToggle& u) { u.setIsOn(s->invertLook); });
}

void SettingsScreen::applyAll() {
    // Does not load anything: it takes the values as the settings object holds them at this
    // moment.
    ProjectSettings* s = ProjectSettings::Instance.get();
    if (!s) {
        log::warn("SettingsScreen: no settings object; the stored brightness, look and field of view are not applied");
        return;
    }
    renderSettings(world()).setBrightness(s->brightness);
    for (auto& h : look) h.with([s](IPlayerControls& c) { c.SetInvertLook(s->invertLook); });
    for (auto& h : cameras) h.with([s](Camera& c) { c.fieldOfView = s->fieldOfView; });
}

void SettingsScreen::SliderBrightness() {
    UiSlider* u = sliderBrightness.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::brightness, u->value)) return;
    renderSettings(world()).setBrightness(u->value);
}

void SettingsScreen::SliderFieldOfView() {
    UiSlider* u = sliderFieldOfView.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::fieldOfView, u->value)) return;
    float fov = u->value;
    // With an empty camera list, as in the menu, the move is still stored, and applyAll() uses it
    // when a level starts.
    for (auto& h : cameras) h.with([fov](Camera& c) { c.fieldOfView = fov; });
}

void SettingsScreen::ToggleInvertLook() {
    UiToggle* u = toggleInvertLook.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::invertLook, u->isOn)) return;
    bool invert = u->isOn;
    for (auto& h : look) h.with([invert](IPlayerControls& c) { c.SetInvertLook(invert); });
}

}  // namespace ah
