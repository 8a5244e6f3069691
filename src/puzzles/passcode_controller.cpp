#include "puzzles/passcode_controller.h"

#include "interfaces/button_status.h"
#include "platform/physics/physics_components.h"
#include "platform/services/analytics.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
}  // namespace

void PasscodeController::describe(FieldVisitor& v) {
    v.field("hintSystem", hintSystem);
    v.field("_monsterSystem", _monsterSystem);
    describePanel(v);
    v.field("_lockObject", _lockObject);
    v.field("_lockObject1", _lockObject1);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_nav", _nav);
    v.field("_nav1", _nav1);
    v.field("_doorAnimator", _doorAnimator);
    v.field("_doorAnimator1", _doorAnimator1);
}

// The panel compares the entering object's name, the leaving collider's tag:
// a collider tagged "Player" on an object of another name never arms it.
void PasscodeController::onTriggerEnter(Collider& other) {
    if (other.entity().name() != "player") return;
    chek = true;
    show(_buttonEnter, true);
}

void PasscodeController::onTriggerExit(Collider& other) {
    if (other.entity().tag() != "Player") return;
    chek = false;
    show(_buttonEnter, false);
    ButtonStatus::buttonStatus = false;
}

void PasscodeController::Enter() {
    if (Nr != Code) {
        _monsterSystem.with([this](ITeacher& t) { t.HearNoise(transform().position()); });
        startRoutine(*this, Pimp());
        return;
    }
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(kStage, kNextStage); });
    // The leaves swing through the doorway: their obstacles carve while they move.
    _nav1.with([](NavMeshObstacle& o) { o.carveOnlyStationary = false; });
    _nav.with([](NavMeshObstacle& o) { o.carveOnlyStationary = false; });
    analytics(world()).logEvent("real_quest_2");
    _doorAnimator1.with([](Animator& a) { a.setEnabled(true); });
    _doorAnimator.with([](Animator& a) { a.setEnabled(true); });
    Close();
    show(_lockObject1, false);
    show(_lockObject, false);
}

}  // namespace ah
