// The menu's volume sliders. When the menu opens it shows and applies the
// stored volumes, chooses mode Normal (so the start button shows) and starts
// the menu's moving backdrop half a second later.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Animator;
class AudioSource;
class ScenManagers;
class UiSlider;

class SettingMusic : public Component {
public:
    static constexpr float kVideoDelay = 0.5f;

    Handle<ScenManagers> scenManagers;
    Handle<UiSlider> sliderVolumeMusic;
    Handle<UiSlider> sliderVolumeSound;
    Handle<AudioSource> audioMusic;
    Handle<AudioSource> audioSound;
    Handle<Animator> video;  // the backdrop's drift, authored at speed 0; played at speed 1

    // A slider moved: store its value (all the settings are written), apply
    // it. A sound move also plays the sound source, as a sample of the volume.
    void SliderMusic();
    void SliderSound();

    // What the menu's opening does, once: shows and applies the stored
    // volumes, chooses Normal, plays the backdrop 0.5 s later. Start runs it;
    // a scenario pressing a mode before the first frame runs it first (a
    // player sees the menu open before pressing anything).
    void open();
    bool opened() const { return m_opened; }

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void applyMusic();
    void applySound();
    bool m_opened = false;
};

}  // namespace ah
