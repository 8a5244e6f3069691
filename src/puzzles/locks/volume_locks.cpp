/*
 * Opens five locks tied to trigger volumes and applies what follows: doors swing, colliders and
 * layers switch, hint stages move on. Four build on VolumeLock, which joins the voiced hint to
 * each member's own sound and line; OpenBallCage stands alone with its own handlers. An update
 * that finds the item's flag and the use press set leads to the open step. That step returns at
 * once when ChekOpen is set and sets it itself, so a repeated call changes nothing. _buttonStatus
 * is dereferenced unchecked and must be assigned, while the helpers below skip empty handles.
 */
#include "puzzles/locks/volume_locks.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "puzzles/locks/hint_lines.h"

namespace ah {

namespace {

// Layer numbers for setLayer, not the bit masks that the look rays take.
constexpr int kPickableLayer = 7;
constexpr int kDoorLayer = 8;

void setActive(const Handle<Entity>& h, bool on) {
    if (Entity* e = h.get()) e->setActive(on);
}

void setLayer(const Handle<Entity>& h, int layer) {
    if (Entity* e = h.get()) e->setLayer(layer);
}

template <class C>
void enable(const Handle<C>& h, bool on) {
    if (C* c = h.get()) c->setEnabled(on);
}

void play(const Handle<AudioSource>& h) {
    if (AudioSource* s = h.get()) s->Play();
}

void dropFromHand(const Handle<IPlayerHand>& h) {
    if (IPlayerHand* hand = h.get()) {
        hand->pickUp = false;
        hand->Drop();
    }
}

// The lock doors' animators are authored disabled, so the animator is switched on before the flag
// is set.
void openDoor(const Handle<Animator>& h) {
    if (Animator* a = h.get()) {
        a->setEnabled(true);
        a->SetBool("Opened", true);
    }
}

}  // namespace

// --- the pattern ----------------------------------------------------------------------

void VolumeLock::describeLock(FieldVisitor& v) {
    describeVolume(v);
    v.field("hintSystem", hintSystem);
    v.field("_save", _save);
}

Routine VolumeLock::OpenHint() {
    return voicedProximityHint({ChekHint, ChekQuest, _textHint, _buttonStatus}, hintSound(), _save, hintLine());
}

// Hides the text before destroying it, and does nothing when the handle is already empty, so
// callers need no check.
void VolumeLock::removeHintText() {
    if (Entity* t = _textHint.get()) {
        t->setActive(false);
        world().destroy(*t);
    }
}

// --- OpenKeyCardDoor --------------------------------------------------------------------

const HintLine& OpenKeyCardDoor::hintLine() const { return hint_lines::kKeyCardDoor; }

void OpenKeyCardDoor::describe(FieldVisitor& v) {
    describeLock(v);
    v.field("_play", _play);
    v.field("final", final);
    v.field("_newHint", _newHint);
    v.field("_nav", _nav);
    v.field("_sound", _sound);
    v.field("_doorObject", _doorObject);
    v.field("_lock", _lock);
    v.field("_door", _door);
    v.method("OpenCage", *this, &OpenKeyCardDoor::OpenCage);
}

// The gate is final rather than ChekOpen: a door whose final is already true skips the base check
// even if OpenCage has not run on it.
void OpenKeyCardDoor::update() {
    if (!final) VolumeLock::update();
}

void OpenKeyCardDoor::OpenCage() {
    if (ChekOpen || !chek) return;
    if (Entity* e = _newHint.get()) world().destroy(*e);
    final = true;
    ChekHint = false;
    removeHintText();
    // From now on it carves where the swinging leaf is, not where it rested.
    if (NavMeshObstacle* n = _nav.get()) n->carveOnlyStationary = false;
    play(_sound);
    setLayer(_doorObject, kDoorLayer);
    hintSystem.with([](IHintStages& h) {
        // Written out instead of using advanceHintStage because stage 2 is conditional. If the
        // basketball cage was opened first, stage 3 is already set, and raising stage 2 would
        // bring back a step the player has passed.
        h.setHintStage(1, false);
        if (!h.hintStage(3)) h.setHintStage(2, true);
    });
    analytics(world()).logEvent("real_quest_2");
    setActive(_lock, false);
    openDoor(_door);
    enable(_questBox, false);
    setActive(_buttonEnter, false);
    ChekOpen = true;
    // Uses up the press; left set, it would still read as pressed to anything else sharing this
    // ButtonStatus.
    _buttonStatus->chekQuest = false;
    ChekHint = false;
    ChekQuest = false;
    setEnabled(false);
}

// --- OpeningFrozenObject ----------------------------------------------------------------

const HintLine& OpeningFrozenObject::hintLine() const { return hint_lines::kFrozenObject; }

void OpeningFrozenObject::describe(FieldVisitor& v) {
    describeLock(v);
    v.field("_audio", _audio);
    v.field("clip", clip);
    v.field("_keyObject", _keyObject);
    v.field("_itemBox", _itemBox);
    v.field("_cage", _cage);
    v.field("_ball", _ball);
    v.method("OpenCage", *this, &OpeningFrozenObject::OpenCage);
}

// Has no final flag to set: ChekOpen and the disabled component are what keep this lock from
// running again.
void OpeningFrozenObject::OpenCage() {
    if (ChekOpen || !chek) return;
    removeHintText();
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(2, 3); });
    analytics(world()).logEvent("real_quest_3");
    play(clip);
    dropFromHand(_player);
    setActive(_keyObject, false);
    enable(_questBox, false);
    enable(_itemBox, true);
    setActive(_cage, false);
    setLayer(_ball, kPickableLayer);
    _buttonStatus->chekQuest = false;
    setActive(_buttonEnter, false);
    ChekOpen = true;
    setEnabled(false);
}

// --- OpeningPliers ----------------------------------------------------------------------

const HintLine& OpeningPliers::hintLine() const { return hint_lines::kPliersLocker; }

void OpeningPliers::describe(FieldVisitor& v) {
    describeLock(v);
    v.field("_play", _play);
    v.field("final", final);
    v.field("_door", _door);
    v.field("_clip", _clip);
    v.field("_itemObject", _itemObject);
    v.method("OpenCage", *this, &OpeningPliers::OpenCage);
}

void OpeningPliers::update() {
    if (!final) VolumeLock::update();
}

// Sets final first, which stops the base check in update, then opens the door and makes the
// contents pickable. The key is neither dropped nor hidden, unlike the blue key above.
void OpeningPliers::OpenCage() {
    if (ChekOpen || !chek) return;
    final = true;
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(9, 10); });
    analytics(world()).logEvent("real_quest_11");
    openDoor(_door);
    play(_clip);
    enable(_questBox, false);
    setLayer(_itemObject, kPickableLayer);
    setActive(_buttonEnter, false);
    ChekOpen = true;
    _buttonStatus->chekQuest = false;
    ChekHint = false;
    ChekQuest = false;
    setEnabled(false);
}

// --- TakeScrewdriver --------------------------------------------------------------------

const HintLine& TakeScrewdriver::hintLine() const { return hint_lines::kScrewdriverLock; }

void TakeScrewdriver::describe(FieldVisitor& v) {
    describeLock(v);
    v.field("_audio", _audio);
    v.field("final", final);
    v.field("_ball", _ball);
    v.field("_itemBox", _itemBox);
    v.field("_plasticklow", _plasticklow);
    v.method("TakeScrew", *this, &TakeScrewdriver::TakeScrew);
}

// Either the ball or the player arms the lock, but only the player sets ChekHint, so a ball lying
// in the volume cannot by itself bring up the hint. The final test is needed because the component
// stays enabled after opening.
void TakeScrewdriver::onTriggerStay(Collider& other) {
    if (final) return;
    const std::string& tag = other.entity().tag();
    if (tag == "Ball") {
        setActive(_buttonEnter, true);
        chek = true;
    } else if (tag == "Player") {
        chek = true;
        ChekHint = true;
        setActive(_buttonEnter, true);
    }
}

void TakeScrewdriver::update() {
    if (!chek) return;
    QuestItem& ball = *_questItem;
    if (ball.UseBallItem && _buttonStatus->chekQuest) {
        removeHintText();
        enable(_questBox, false);
        final = true;
        // The press is not cleared here. With this flag down the first branch fails on the next
        // frame, and final blocks the hint branch, so the leftover press triggers neither.
        ball.UseBallItem = false;
        ball.entity().setTag("");
        TakeScrew();
        ChekHint = false;
        ChekQuest = true;
    } else if (!final && _buttonStatus->chekQuest && ChekHint) {
        startRoutine(*this, OpenHint());
    }
}

// Checks ChekOpen but not chek, which update has already tested. Setting final, clearing the
// ball's flag and tag and removing the hint text are also update's work, done before this call.
void TakeScrewdriver::TakeScrew() {
    if (ChekOpen) return;
    ChekQuest = true;
    ChekHint = false;
    enable(_questBox, false);
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(3, 4); });
    analytics(world()).logEvent("real_quest_4");
    dropFromHand(_player);
    if (Collider* box = _itemBox.get()) {
        // The destination is read once, now, so the ball would not follow a basket moved during
        // the 1 s flight. The basket's collider is enabled as the flight starts, not on arrival.
        // Without an _itemBox the lock still opens, but the ball does not fly.
        tweens(world()).sequence(*this).append(Tween::move(_ball, box->transform().position(), kBallFlight));
        box->setEnabled(true);
    }
    setActive(_buttonEnter, false);
    setLayer(_plasticklow, kPickableLayer);
    ChekOpen = true;
}

// --- OpenBallCage -----------------------------------------------------------------------

void OpenBallCage::describe(FieldVisitor& v) {
    v.field("_questItem", _questItem);
    v.field("_buttonStatus", _buttonStatus);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_questBox", _questBox);
    v.field("ChekOpen", ChekOpen);
    v.field("_itemBox", _itemBox);
    v.field("_cage", _cage);
    v.method("OpenCage", *this, &OpenBallCage::OpenCage);
}

void OpenBallCage::onTriggerStay(Collider& other) {
    if (other.entity().compareTag("Key")) setActive(_buttonEnter, true);
}

void OpenBallCage::onTriggerExit(Collider& other) {
    if (!other.entity().compareTag("Key")) return;
    setActive(_buttonEnter, false);
    // A static flag, so clearing it reaches every user of ButtonStatus, not just this cage.
    ButtonStatus::buttonStatus = false;
}

// Calls OpenCage on every frame in which both flags stay set; ChekOpen turns the later calls into
// no-ops.
void OpenBallCage::update() {
    if (_questItem->UseKeyItem && _buttonStatus->chekQuest) OpenCage();
}

void OpenBallCage::OpenCage() {
    if (ChekOpen) return;
    enable(_questBox, false);
    enable(_itemBox, true);
    setActive(_cage, false);
    setActive(_buttonEnter, false);
    ChekOpen = true;
}

}  // namespace ah
