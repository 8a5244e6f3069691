/*
 * Applies the stored volumes when the menu opens and stores them again as the sliders move. open()
 * does the opening work and start() calls it unless it has already run. Both slider handlers store
 * first and then call an apply method, which reads the value back from the settings object and so
 * needs that object to exist.
 */
#include "menus/setting_music.h"

#include "menus/scen_managers.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "state/project_settings.h"

namespace ah {

void SettingMusic::describe(FieldVisitor& v) {
    v.field("scenManagers", scenManagers);
    v.field("sliderVolumeMusic", sliderVolumeMusic);
    v.field("sliderVolumeSound", sliderVolumeSound);
    v.field("audioMusic", audioMusic);
    v.field("audioSound", audioSound);
    v.field("video", video);
    v.method("SliderMusic", *this, &SettingMusic::SliderMusic);
    v.method("SliderSound", *this, &SettingMusic::SliderSound);
}

void SettingMusic::start() {
    if (!m_opened) open();
}

void SettingMusic::open() {
    // open() sets this flag but does not test it, so a caller other than start() has to ask
    // opened() first to keep the work from running twice.
    m_opened = true;
    if (ProjectSettings* s = ProjectSettings::Instance.get()) {
        s->Load();
        applyMusic();
        applySound();
    } else {
        log::warn("SettingMusic: no settings object; the sliders keep their authored values");
    }
    scenManagers.with([](ScenManagers& m) { m.SelectNormalGame(); });
    tweens(world()).sequence(*this).appendInterval(kVideoDelay).appendCallback([this] {
        video.with([](Animator& a) { a.speed = 1; });
    });
}

void SettingMusic::applyMusic() {
    float v = ProjectSettings::Instance->volumeMusic;
    audioMusic.with([v](AudioSource& a) { a.volume = v; });
    sliderVolumeMusic.with([v](UiSlider& s) { s.setValue(v); });
}

void SettingMusic::applySound() {
    float v = ProjectSettings::Instance->volumeSound;
    audioSound.with([v](AudioSource& a) { a.volume = v; });
    sliderVolumeSound.with([v](UiSlider& s) { s.setValue(v); });
}

void SettingMusic::SliderMusic() {
    UiSlider* u = sliderVolumeMusic.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::volumeMusic, u->value)) return;
    applyMusic();
}

void SettingMusic::SliderSound() {
    UiSlider* u = sliderVolumeSound.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::volumeSound, u->value)) return;
    applySound();
    // Comes after applySound(), so the sample is heard at the new volume. A source that is already
    // playing is left to run on, which keeps a drag from restarting it at each move.
    audioSound.with([](AudioSource& a) {
        if (!a.isPlaying()) a.Play();
    });
}

}  // namespace ah
