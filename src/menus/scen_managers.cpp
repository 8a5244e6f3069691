/*
 * Runs the main menu: mode choice, gore toggle, music fade-in, links and leaving the scene. The
 * chosen mode goes to the shared ProjectSettings object, which also supplies the music level,
 * while the gore choice goes to the save record. The four mode buttons all end in select, which
 * updates the settings first and the visuals after. Missing settings or a missing record are
 * tolerated: the visuals still change, but the choice is not stored.
 */
#include "menus/scen_managers.h"

#include <array>

#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/services/link_opener.h"
#include "platform/tween/tween.h"
#include "state/project_settings.h"
#include "state/save_manager.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
}  // namespace

void ScenManagers::describe(FieldVisitor& v) {
    v.field("_save", _save);
    v.field("_music", _music);
    v.field("_easyButton", _easyButton);
    v.field("_normalButton", _normalButton);
    v.field("_hardButton", _hardButton);
    v.field("_ghostButton", _ghostButton);
    v.field("_buttonGo", _buttonGo);
    v.field("_easyText", _easyText);
    v.field("_normalText", _normalText);
    v.field("_hardText", _hardText);
    v.field("_ghostText", _ghostText);
    v.field("_bloodOn", _bloodOn);
    v.field("_bloodOff", _bloodOff);
    v.method("SelectEasyGame", *this, &ScenManagers::SelectEasyGame);
    v.method("SelectNormalGame", *this, &ScenManagers::SelectNormalGame);
    v.method("SelectHardGame", *this, &ScenManagers::SelectHardGame);
    v.method("SelectGhostGame", *this, &ScenManagers::SelectGhostGame);
    v.method("ScenLoad", *this, &ScenManagers::ScenLoad);
    v.method("BloodOn", *this, &ScenManagers::BloodOn);
    v.method("BloodOff", *this, &ScenManagers::BloodOff);
    v.method("OpenRateUs", *this, &ScenManagers::OpenRateUs);
    v.method("OpenMoreGames", *this, &ScenManagers::OpenMoreGames);
    v.method("Quit", *this, &ScenManagers::Quit);
}

// The fade-in starts when the menu object is created, not at Start, so its
// timing is counted from the scene load.
void ScenManagers::awake() { startRoutine(*this, musicFadeIn()); }

void ScenManagers::start() {
    // Load has to come before blood is read, or the toggle would show a value from before loading.
    if (SaveManager* save = _save.get()) {
        save->Load();
        // Only the matching state is shown; the other keeps its authored state.
        if (save->blood) show(_bloodOn, true);
        else show(_bloodOff, true);
    } else {
        log::warn("ScenManagers: no save record; the gore toggle keeps its authored state");
    }
}

// Raises the volume by 0.1 every half second until it reaches the setting. A setting of 0.25 gives
// 0.1, 0.2 and 0.3 at 2, 2.5 and 3 s, and the check at 3.5 s ends it. A setting of 0 ends it
// before the volume is touched.
Routine ScenManagers::musicFadeIn() {
    co_await seconds(2.0f);
    float level = 0;
    for (;;) {
        // Looked up again after each wait, so a changed music setting moves the target and a
        // vanished settings object ends the fade.
        ProjectSettings* settings = ProjectSettings::Instance.get();
        if (!settings || !(level < settings->volumeMusic)) break;
        level += 0.1f;
        _music.with([level](AudioSource& s) { s.volume = level; });
        co_await seconds(0.5f);
    }
}

void ScenManagers::select(Mode mode) {
    if (ProjectSettings* s = ProjectSettings::Instance.get()) {
        // All four flags are written on each choice, which clears the previous mode and leaves
        // exactly one set.
        s->Easy = mode == Mode::Easy;
        s->Normal = mode == Mode::Normal;
        s->Hard = mode == Mode::Hard;
        s->Ghost = mode == Mode::Ghost;
    } else {
        log::warn("ScenManagers: no settings object; the mode is not kept");
    }
    // Both arrays must keep the order of the Mode enumerators, since the mode's value is the
    // index: Hard is 2 and picks _hardButton and _hardText.
    const std::array<Handle<Entity>*, 4> buttons{&_easyButton, &_normalButton, &_hardButton, &_ghostButton};
    const std::array<Handle<Entity>*, 4> texts{&_easyText, &_normalText, &_hardText, &_ghostText};
    auto chosen = static_cast<size_t>(mode);

    Sequence& seq = tweens(world()).sequence(*this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        float s = i == chosen ? kChosenScale : kOtherScale;
        auto t = Tween::scale(*buttons[i], Vec3{s, s, s}, kScaleSeconds);
        // The first tween is appended and the others join it, so all four buttons scale together
        // in 0.7 s; appending each would take 2.8 s.
        if (i == 0) seq.append(std::move(t));
        else seq.join(std::move(t));
    }
    for (size_t i = 0; i < texts.size(); ++i)
        if (i != chosen) show(*texts[i], false);
    show(*texts[chosen], true);
    show(_buttonGo, true);
}

void ScenManagers::SelectEasyGame() { select(Mode::Easy); }
void ScenManagers::SelectNormalGame() { select(Mode::Normal); }
void ScenManagers::SelectHardGame() { select(Mode::Hard); }
void ScenManagers::SelectGhostGame() { select(Mode::Ghost); }

void ScenManagers::ScenLoad(int index) {
    // The same three steps as stopAllTweens in destroy_load_scene.cpp, done before the load is
    // requested so that no menu tween carries on into it.
    TweenEngine& t = tweens(world());
    t.killAll();
    t.reset();
    t.killAll();
    world().loadScene(index);
}

void ScenManagers::BloodOn() {
    // The flag is set before Save so that the new value is the one written. Without a record only
    // the two toggle objects change, and the next start does not know of the choice.
    if (SaveManager* save = _save.get()) {
        save->blood = true;
        save->Save();
    }
    show(_bloodOff, false);
    show(_bloodOn, true);
}

void ScenManagers::BloodOff() {
    if (SaveManager* save = _save.get()) {
        save->blood = false;
        save->Save();
    }
    show(_bloodOn, false);
    show(_bloodOff, true);
}

// These names must match the keys of the level's "links" section, which applyLinksSection stores
// unchanged.
void ScenManagers::OpenRateUs() { links(world()).openNamed("rateUs"); }
void ScenManagers::OpenMoreGames() { links(world()).openNamed("moreGames"); }
void ScenManagers::Quit() { world().quit(); }

}  // namespace ah
