/*
 * Carries the stored settings into a level and back, and runs the start screen's fades. A slider
 * handler stores the slider's value and, if that succeeds, calls the matching apply method, which
 * reads the value from the settings object, hands it to its targets and sets the slider to it.
 * start() uses the same apply methods after loading. They use ProjectSettings::Instance unchecked,
 * so call them only once it is known to exist.
 */
#include "menus/setting_main_music.h"

#include "interfaces/dialogue_hints.h"
#include "interfaces/player_controls.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_world.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "state/project_settings.h"
#include "state/save_manager.h"

namespace ah {

namespace {
template <class T>
Handle<AlphaTarget> alphaOf(const Handle<T>& h) {
    // Rewraps a picture or text handle as the one handle type the fades here are given.
    return Handle<AlphaTarget>(h.get());
}
}  // namespace

void SettingMainMusic::describe(FieldVisitor& v) {
    v.field("_saveManager", _saveManager);
    v.field("_newHintSysteam", _newHintSysteam);
    v.field("_sprites", _sprites);
    v.field("MovementSetting", MovementSetting);
    v.field("startText", startText);
    v.field("startTextUi", startTextUi);
    v.field("dark", dark);
    v.field("button", button);
    v.field("startLines", startLines);
    v.field("sliderVolumeMusic", sliderVolumeMusic);
    v.field("sliderVolumeSound", sliderVolumeSound);
    v.field("sliderSensitivity", sliderSensitivity);
    v.field("audioMusic", audioMusic);
    v.field("audioSound", audioSound);
    v.field("soundIsMaster", soundIsMaster);
    v.method("SliderMusic", *this, &SettingMainMusic::SliderMusic);
    v.method("SliderSound", *this, &SettingMainMusic::SliderSound);
    v.method("SliderSensitivity", *this, &SettingMainMusic::SliderSensitivity);
    v.method("SkipStartText", *this, &SettingMainMusic::SkipStartText);
}

void SettingMainMusic::start() {
    if (ProjectSettings* s = ProjectSettings::Instance.get()) {
        s->Load();
        applyMusic();
        applySound();
        applySensitivity();
    } else {
        log::warn("SettingMainMusic: no settings object; the sliders and the look keep their authored values");
    }

    if (SaveManager* save = _saveManager.get()) {
        save->Load();
        // This order is the index into _sprites, so the flags and the pictures must be kept in
        // step.
        const bool flags[] = {save->English, save->Chinese,    save->Hindi,   save->Spanish,
                              save->French,  save->Portuguese, save->Russian, save->German};
        // The loop does not stop at the first flag set: with English and French both set, picture
        // 0 is placed first and picture 4 then replaces it.
        for (size_t i = 0; i < 8; ++i) {
            if (!flags[i]) continue;
            if (i < _sprites.size()) startTextUi.with([&](UiImage& u) { u.setSprite(_sprites[i]); });
            else log::warn("SettingMainMusic: no start picture for language ", i, " (", _sprites.size(), " given)");
        }
    }

    Sequence& seq = tweens(world()).sequence(*this);
    // The screen is switched on as the first step, ahead of the fades of its parts.
    seq.appendCallback([this] { startText.with([](Entity& e) { e.setActive(true); }); });
    seq.append(Tween::fadeAlpha(alphaOf(dark), 1, kFadeIn));
    seq.join(Tween::fadeAlpha(alphaOf(startTextUi), 1, kFadeIn));
    seq.join(Tween::fadeAlpha(alphaOf(button), 1, kFadeIn));
    for (auto& line : startLines) seq.join(Tween::fadeAlpha(alphaOf(line), 1, kFadeIn));
}

void SettingMainMusic::onDestroy() {
    // Undoes only what applySound() did; without soundIsMaster this component leaves the master
    // volume alone.
    if (soundIsMaster) audio(world()).server().setMasterVolume(1.0f);
}

void SettingMainMusic::SkipStartText() {
    Sequence& seq = tweens(world()).sequence(*this);
    // The appended steps run one after another: 0.4 s for the button, 1 s for the picture with its
    // lines, 0.4 s for the backdrop, which makes 1.8 s before the callback.
    seq.append(Tween::fadeAlpha(alphaOf(button), 0, kButtonFade));
    seq.append(Tween::fadeAlpha(alphaOf(startTextUi), 0, kPictureFade));
    for (auto& line : startLines) seq.join(Tween::fadeAlpha(alphaOf(line), 0, kPictureFade));
    seq.append(Tween::fadeAlpha(alphaOf(dark), 0, kDarkFade));
    // Running last, this switches the screen off only after it has faded out, and the first bubble
    // opens after that.
    seq.appendCallback([this] {
        startText.with([](Entity& e) { e.setActive(false); });
        if (IDialogueHints* h = _newHintSysteam.get()) h->OpenFirst();
        else log::warn("SettingMainMusic: no dialogue hints; the first bubble does not open");
    });
}

void SettingMainMusic::applyMusic() {
    float v = ProjectSettings::Instance->volumeMusic;
    for (auto& h : audioMusic) h.with([v](AudioSource& a) { a.volume = v; });
    sliderVolumeMusic.with([v](UiSlider& s) { s.setValue(v); });
}

void SettingMainMusic::applySound() {
    float v = ProjectSettings::Instance->volumeSound;
    for (auto& h : audioSound) h.with([v](AudioSource& a) { a.volume = v; });
    if (soundIsMaster) audio(world()).server().setMasterVolume(v);
    sliderVolumeSound.with([v](UiSlider& s) { s.setValue(v); });
}

void SettingMainMusic::applySensitivity() {
    float v = ProjectSettings::Instance->Sensitivity;
    // With the factor of 12, a stored sensitivity of 0.5 gives a look factor of 6.
    MovementSetting.with([v](IPlayerControls& c) { c.SetLookFactor(v * ProjectSettings::kLookFactorPerSensitivity); });
    sliderSensitivity.with([v](UiSlider& s) { s.setValue(v); });
}

void SettingMainMusic::SliderMusic() {
    UiSlider* u = sliderVolumeMusic.get();
    // With no slider, or when the store fails, nothing is applied and the sources keep their
    // volume.
    if (!u || !ProjectSettings::Store(&ProjectSettings::volumeMusic, u->value)) return;
    applyMusic();
}

void SettingMainMusic::SliderSound() {
    UiSlider* u = sliderVolumeSound.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::volumeSound, u->value)) return;
    applySound();
}

void SettingMainMusic::SliderSensitivity() {
    UiSlider* u = sliderSensitivity.get();
    if (!u || !ProjectSettings::Store(&ProjectSettings::Sensitivity, u->value)) return;
    applySensitivity();
}

}  // namespace ah
