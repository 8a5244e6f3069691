// The game scene's settings: the music, sound and look-sensitivity sliders of
// the in-level settings panel, and the level's start screen.
//
// When the level starts it applies the stored settings (the look factor is
// the stored sensitivity times 12), puts the start picture of the record's
// language on the start screen (with no language flag set the authored one
// stays) and fades the screen in. Its skip button fades it out again and
// hands over to the first dialogue bubble 1.8 s after the press.
//
// The sound setting sets every listed source's volume and, with
// `soundIsMaster`, the level's master volume as well (a level whose sounds
// all count as sounds); the master volume is 1 again once the level is gone.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class AudioSource;
class IDialogueHints;
class IPlayerControls;
class SaveManager;
class UiImage;
class UiSlider;
class UiText;

class SettingMainMusic : public Component {
public:
    static constexpr float kFadeIn = 1.0f;
    static constexpr float kButtonFade = 0.4f;
    static constexpr float kPictureFade = 1.0f;
    static constexpr float kDarkFade = 0.4f;

    Handle<SaveManager> _saveManager;
    Handle<IDialogueHints> _newHintSysteam;
    std::vector<std::string> _sprites;  // start picture per language, in the record's flag order
    Handle<IPlayerControls> MovementSetting;
    Handle<Entity> startText;    // the start screen
    Handle<UiImage> startTextUi;  // its picture
    Handle<UiImage> dark;         // the backdrop
    Handle<UiImage> button;       // the skip button
    // The picture's lines (written from the level's text table), faded with it.
    std::vector<Handle<UiText>> startLines;
    Handle<UiSlider> sliderVolumeMusic;
    Handle<UiSlider> sliderVolumeSound;
    Handle<UiSlider> sliderSensitivity;
    std::vector<Handle<AudioSource>> audioMusic;  // the level's music, if it has any
    std::vector<Handle<AudioSource>> audioSound;
    bool soundIsMaster = false;

    void SliderMusic();
    void SliderSound();
    void SliderSensitivity();
    void SkipStartText();

    void describe(FieldVisitor& v) override;
    void start() override;
    void onDestroy() override;

private:
    void applyMusic();
    void applySound();
    void applySensitivity();
};

}  // namespace ah
