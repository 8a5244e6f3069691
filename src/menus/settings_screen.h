// The settings screen's own rows and its opening and closing, in the menu and
// in the school (one layout for both, written by
// tools/levelgen/school/settings_screen.py; the menu places it as the prefab
// levels/prefabs/settings_menu.json).
//
// The rows of the volumes and the look sensitivity belong to SettingMusic
// (menu) and SettingMainMusic (school), the graphics buttons to
// SettingGraphics. This component keeps the rest, each stored by the settings
// object beside the volumes: the brightness of the picture, the inverted look
// and the player camera's field of view; it applies them when the level
// starts and on every change, and shows the stored values whenever the panel
// opens.
//
// Adding a row: lay it out in ROWS of the generator (its comment tells how),
// keep its value in ProjectSettings (a field, a key in Load and Save), and
// give it a slider/toggle handle and an operation here (or in a component of
// its own on the same object) that stores the value, saves and applies it;
// show the stored value in showStored().
//
// While the panel is open in a game scene the window holds the game (its
// world runs only the interface) until the panel closes: `Shown` tells it.
// The panel's UiPointerScreen frees the cursor meanwhile.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Camera;
class IPlayerControls;
class UiSlider;
class UiToggle;

class SettingsScreen : public Component {
public:
    // The screen open now in any scene, or null.
    static inline Handle<SettingsScreen> Shown;

    Handle<Entity> panel;  // the shade and the frame, inactive while closed
    Handle<UiSlider> sliderBrightness;
    Handle<UiSlider> sliderFieldOfView;
    Handle<UiToggle> toggleInvertLook;
    std::vector<Handle<IPlayerControls>> look;  // the player's look (none in the menu)
    std::vector<Handle<Camera>> cameras;         // the player's camera (none in the menu)

    void Open();
    void Close();
    bool isOpen() const;

    void SliderBrightness();
    void SliderFieldOfView();
    void ToggleInvertLook();

    void describe(FieldVisitor& v) override;
    void start() override;
    void onDestroy() override;

private:
    void showStored();
    void applyAll();
};

}  // namespace ah
