/*
 * Shows the climb button to a player in the trigger and moves the player between two fixed points.
 * Both public climbs go through climb, which suspends the controls at once and leaves the rest to
 * three timed callbacks.
 */
#include "player/hiding/ladder.h"

#include "platform/physics/physics_components.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
bool isPlayer(const Collider& c) { return c.entity().name() == "player"; }

void show(const Handle<Entity>& h, bool on) {
    if (Entity* e = h.get()) e->setActive(on);
}
}  // namespace

void Ladder::describe(FieldVisitor& v) {
    v.field("firstPersonController", firstPersonController);
    v.field("_button", _button);
    v.field("_player", _player);
    v.field("_playerParent", _playerParent);
    v.field("_uiParent", _uiParent);
    v.field("_firstPersonController", _firstPersonController);
    v.method("GoyLadder", *this, &Ladder::GoyLadder);
    v.method("GoyDownLadder", *this, &Ladder::GoyDownLadder);
}

void Ladder::onTriggerEnter(Collider& other) {
    if (isPlayer(other)) show(_button, true);
}

void Ladder::onTriggerExit(Collider& other) {
    if (isPlayer(other)) show(_button, false);
}

void Ladder::GoyLadder() { climb(kTop, true); }
void Ladder::GoyDownLadder() { climb(kBottom, false); }

// `to` is a world position. It and lookUpdate are captured by value, because the later callbacks
// run after this call has returned.
void Ladder::climb(Vec3 to, bool lookUpdate) {
    _firstPersonController.with([](IPlayerControls& c) { c.SetControlsEnabled(false); });
    // Hidden straight away, as every press would start another sequence.
    show(_button, false);
    tweens(world())
        .sequence(*this)
        .insertCallback(0.0f, [this] {
            show(_playerParent, false);
            show(_uiParent, false);
        })
        .insertCallback(kPlaceAt, [this, to] {
            if (Entity* p = _player.get()) p->transform().setPosition(to);
        })
        .insertCallback(kResumeAt, [this, lookUpdate] {
            _firstPersonController.with([](IPlayerControls& c) { c.SetControlsEnabled(true); });
            show(_playerParent, true);
            show(_uiParent, true);
            // Comes after the controls are back.
            if (lookUpdate) firstPersonController.with([](IPlayerControls& c) { c.LookUpdate(); });
        });
}

}  // namespace ah
