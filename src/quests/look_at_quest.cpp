/*
 * Runs the frame shared by the look-at quests: look stores what the ray hit in `doorhit` and
 * updates the sight flags, placingCheck lets the derived class consume its item, and what is left
 * of the press may start the hint. The steps depend on this order, because placing tests the hit
 * of the same frame and the hint must see a press that placing may have cleared.
 */
#include "quests/look_at_quest.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
}  // namespace

// With `voiced` false, `hintSystem`, `_audio` and `_save` are left out, for a member that uses
// none of them.
void LookAtQuest::describeLookAt(FieldVisitor& v, bool voiced) {
    if (voiced) {
        v.field("hintSystem", hintSystem);
        v.field("_audio", _audio);
    }
    v.field("_player", _player);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_textHint", _textHint);
    v.field("_buttonStatus", _buttonStatus);
    v.field("pickableLayerMask", pickableLayerMask);
    if (voiced) v.field("_save", _save);
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    v.field("final", final);
    v.getter("doorhit", [this] { return doorhit; });
    v.field("chek", chek);
    v.field("chek1", chek1);
    v.field("ChekHint", ChekHint);
    v.field("ChekQuest", ChekQuest);
}

void LookAtQuest::update() {
    look();
    placingCheck();
    // A member may have disabled itself in Pressed; it runs no further step.
    if (!enabled()) return;
    if (pressed() && ChekHint && hintAllowed()) startRoutine(*this, OpenHint());
}

void LookAtQuest::look() {
    switch (castLookRay(world(), PlayerCamera, MaxDistance, pickableLayerMask, targetTag(), doorhit)) {
    case LookSeen::Nothing:
        ChekHint = false;
        chek = false;
        show(_buttonEnter, false);
        break;
    case LookSeen::Target:
        chek = true;
        show(_buttonEnter, true);
        ButtonStatus::buttonStatus = true;
        ChekHint = true;
        break;
    case LookSeen::Other:
        break;
    }
}

// Tests the hit itself and not `chek`, which stays set when the ray moves from the target straight
// onto another object.
bool LookAtQuest::lookingAtTarget() const { return hitHasTag(doorhit, targetTag()); }

void LookAtQuest::clearPress() {
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    ButtonStatus::buttonStatus = false;
    show(_buttonEnter, false);
}

void LookAtQuest::dropHeld() {
    _player.with([](IPlayerHand& p) {
        p.pickUp = false;
        p.Drop();
    });
}

Routine LookAtQuest::OpenHint() {
    HintTarget t{ChekHint, ChekQuest, _textHint, _buttonStatus};
    // A null line selects the plain hint, which needs neither sound nor language flags.
    if (const HintLine* line = hintLine()) return voicedProximityHint(t, _audio, _save, *line);
    return proximityHint(t);
}

}  // namespace ah
