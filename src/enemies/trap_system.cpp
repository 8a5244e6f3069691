/*
 * Springs a plank trap on whichever comes first, the player or the object named "mixamorig:Hips".
 * `complite` is the latch both paths share. The hips just break the planks; the player is also
 * stopped, drawn to the trap, tilted and killed through timed tween sequences. The last callback
 * of the main sequence resets the state, so the order of its steps matters.
 */
#include "enemies/trap_system.h"

#include "enemies/character_death_system.h"
#include "enemies/player_system.h"
#include "interfaces/player_controls.h"
#include "platform/physics/physics_components.h"
#include "platform/tween/tween.h"
#include "state/save_manager.h"

namespace ah {

void TrapSystem::describe(FieldVisitor& v) {
    v.field("_save", _save);
    v.field("_Movement", _Movement);
    v.field("_trapAudio", _trapAudio);
    v.field("_characterDeathSystem", _characterDeathSystem);
    v.field("_trans", _trans);
    v.field("_bloodGm", _bloodGm);
    v.field("picture", picture);
    v.field("_bloodUi", _bloodUi);
    v.field("_mainUi", _mainUi);
    v.field("_planks", _planks);
    v.field("_planksNew", _planksNew);
    v.field("_dotTransform", _dotTransform);
    v.field("_playerSystem", _playerSystem);
    v.field("complite", complite);
    v.field("count", count);
    v.field("countRotation", countRotation);
    v.method("CaughtInTrap", *this, &TrapSystem::CaughtInTrap);
    v.method("CaughtIn", *this, &TrapSystem::CaughtIn);
}

void TrapSystem::onTriggerEnter(Collider& other) {
    const std::string& name = other.entity().name();
    if (name == "player") CaughtInTrap();
    else if (name == "mixamorig:Hips") CaughtIn();
}

void TrapSystem::breakPlanks() {
    _planks.with([](Entity& e) { e.setActive(false); });
    _planksNew.with([](Entity& e) { e.setActive(true); });
}

void TrapSystem::CaughtIn() {
    if (complite) return;
    // Not cleared on this path, so once the hips have broken the planks the trap no longer catches
    // the player.
    complite = true;
    breakPlanks();
}

void TrapSystem::CaughtInTrap() {
    if (complite) return;
    // With `alive` false, `PlayerSystem::Detect` drops sightings, so the teacher isn't sent after
    // a player already caught.
    _playerSystem.with([](PlayerSystem& p) { p.alive = false; });
    complite = true;
    _mainUi.with([](Entity& e) { e.setActive(false); });
    IPlayerControls* controls = _Movement.get();
    if (controls) {
        controls->mov = true;
        // One input pass and one output pass with no wish to move, so the
        // body stops where it stands, then the locomotion is switched off.
        controls->Move = {0, 0};
        controls->Inputed();
        controls->Move = {0, 0};
        controls->Output();
        controls->Move = {0, 0};
        controls->SetControlsEnabled(false);
    }
    picture.with([](Entity& e) { e.transform().setLocalPosition({0, 0, 0}); });
    breakPlanks();
    _trapAudio.with([](AudioSource& a) { a.Play(); });

    // A sequence of its own, so the blood fades in alongside the fall instead of delaying it. It
    // is skipped when the save has `blood` off.
    if (SaveManager* s = _save.get(); s && s->blood) {
        tweens(world())
            .sequence(*this)
            .appendCallback([this] { _bloodGm.with([](Entity& e) { e.setActive(true); }); })
            .appendInterval(kBloodDelay)
            .append(Tween::fadeAlpha(Handle<AlphaTarget>(_bloodUi.get()), 1, kBloodFade));
    }

    // Replaces the pitch and keeps yaw and roll: with angles (0, 90, 0) and `countRotation` 30 the
    // target is (30, 90, 0).
    Vec3 tilt{countRotation, 0, 0};
    Vec3 to;
    if (Entity* t = _trans.get()) {
        const Vec3 e = t->transform().eulerAngles();
        tilt = {countRotation, e.y, e.z};
    }
    // Without a dot the target is the object's present position, so the move leaves it in place
    // but still takes its time. The target is fixed now, not when the tween starts.
    if (Entity* dot = _dotTransform.get()) to = dot->transform().position();
    else if (Entity* t = _trans.get()) to = t->transform().position();
    // Steps run one after another: the move takes `count`, then come the turn, a pause, the death,
    // another pause and the reset. A longer `count` therefore delays the death by as much.
    tweens(world())
        .sequence(*this)
        .append(Tween::move(_trans, to, count))
        .append(Tween::rotate(_trans, tilt, kTurn))
        .appendInterval(kBeforeDeath)
        .appendCallback([this] {
            if (CharacterDeathSystem* d = _characterDeathSystem.get()) d->DeathPlayer();
        })
        .appendInterval(kAfterDeath)
        .appendCallback([this] {
            _bloodGm.with([](Entity& e) { e.setActive(false); });
            _Movement.with([](IPlayerControls& c) {
                c.mov = false;
                c.Move = {0, 0};
            });
            // Released at the very end, so entries during the sequence can't start a second one;
            // after it the trap can catch again.
            complite = false;
        });
}

void TrapSystem::checkLevel(std::vector<std::string>& faults) const {
    // Written as a negated test so that NaN, which fails each comparison, is reported too.
    if (!(count >= 0)) faults.push_back("TrapSystem count must not be negative, is " + std::to_string(count));
    const Collider* c = entity().getComponent<Collider>();
    // A collider that isn't a trigger would give no trigger entry, and the trap would never
    // spring.
    if (!c || !c->isTrigger) faults.push_back("TrapSystem needs a trigger collider on its object");
}

}  // namespace ah
