/*
 * Plays the ending as two chained tween sequences. start hides the joystick, opens the doors and
 * fades to dark; its last callback calls secondStage, which runs the camera shots, the attack and
 * the closing text and then loads the menu scene. Both stages fade the same `_darkUi` image, and
 * the swaps of interface, teacher and cameras happen while it is fully dark, so the player does
 * not see them.
 */
#include "quests/final_viddeo.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
void play(const Handle<AudioSource>& h) {
    h.with([](AudioSource& a) { a.Play(); });
}
void opened(const Handle<Animator>& h, bool on) {
    h.with([on](Animator& a) { a.SetBool("Opened", on); });
}
}  // namespace

void FinalViddeo::describe(FieldVisitor& v) {
    v.field("_darkUi", _darkUi);
    v.field("_audioBicycle", _audioBicycle);
    v.field("_zvonok", _zvonok);
    v.field("monsterAudio", monsterAudio);
    v.field("door", door);
    v.field("_camera", _camera);
    v.field("_camera2", _camera2);
    v.field("_dor1", _dor1);
    v.field("_dor2", _dor2);
    v.field("monsterAnim", monsterAnim);
    v.field("_ui", _ui);
    v.field("timer", timer);
    v.field("finalDark", finalDark);
    v.field("bycikle", bycikle);
    v.field("monster1", monster1);
    v.field("monster2", monster2);
    v.field("text", text);
    v.field("jouystik", jouystik);
}

void FinalViddeo::start() {
    analytics(world()).logEvent("final_game");
    show(jouystik, false);
    Handle<AlphaTarget> dark(_darkUi.get());
    tweens(world())
        .sequence(*this)
        .appendCallback([this] { show(finalDark, true); })
        .appendCallback([this] { opened(_dor1, true); })
        .appendCallback([this] { opened(_dor2, true); })
        .append(Tween::fadeAlpha(dark, 1, 1.3f))
        .appendCallback([this] { show(_ui, false); })
        .appendCallback([this] { show(timer, false); })
        .appendInterval(2.0f)
        .appendCallback([this] { secondStage(); });
}

// Offsets here add to those 3.3 s. The attack, for example, falls at 3.3 + 1.3 + 0.3 + 1.7 + 1.0 +
// 1.0 + 2.0 = 10.6 s. The ride sound plays for 1.3 + 0.3 + 1.7 + 1.0 = 4.3 s and stops in the
// dark, before the second camera is shown. The first camera is not deactivated at that point.
void FinalViddeo::secondStage() {
    Handle<AlphaTarget> dark(_darkUi.get());
    tweens(world())
        .sequence(*this)
        .appendCallback([this] { show(monster1, false); })
        .appendCallback([this] { show(monster2, true); })
        .appendCallback([this] { show(_camera, true); })
        .appendCallback([this] { play(_audioBicycle); })
        .append(Tween::fadeAlpha(dark, 0, 1.3f))
        .appendInterval(0.3f)
        .appendCallback([this] { play(_zvonok); })
        .appendInterval(1.7f)
        .append(Tween::fadeAlpha(dark, 1, 1.0f))
        .appendCallback([this] { _audioBicycle.with([](AudioSource& a) { a.Stop(); }); })
        .appendCallback([this] { show(_camera2, true); })
        .append(Tween::fadeAlpha(dark, 0, 1.0f))
        .appendCallback([this] { play(monsterAudio); })
        .appendInterval(2.0f)
        .appendCallback([this] { monsterAnim.with([](Animator& a) { a.SetTrigger("Attack"); }); })
        .appendInterval(1.5f)
        .appendCallback([this] { opened(_dor1, false); })
        .appendCallback([this] { opened(_dor2, false); })
        .appendCallback([this] { play(door); })
        .appendInterval(2.0f)
        .append(Tween::fadeAlpha(dark, 1, 1.0f))
        .appendCallback([this] { show(text, true); })
        .appendInterval(6.0f)
        .appendCallback([this] { world().loadScene(kMenuScene); });
}

}  // namespace ah
