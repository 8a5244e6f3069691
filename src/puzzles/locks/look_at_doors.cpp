/*
 * Each door here casts the look ray every update, turns the result into prompt and hint state, and
 * then acts on the use press. Pressed() checks the hit again, runs the door's effects, clears the
 * press and the shared interaction flag, and disables the component, so a door opens once. The ray
 * has to come first in the frame because Pressed() relies on its hit. The mine needs a second
 * condition, the player's presence in a volume, which CheckMine writes into it.
 */
#include "puzzles/locks/look_at_doors.h"

#include "platform/services/analytics.h"
#include "puzzles/locks/hint_lines.h"
#include "puzzles/look_at.h"

namespace ah {

namespace {

// Layers given out on opening: 7 to the key released by the mailbox, 8 to the leaves of the main
// and library doors.
constexpr int kPickableLayer = 7;
constexpr int kDoorLayer = 8;

// Like the helpers below, skips an unset handle, so a door with a part left unwired still runs its
// remaining steps.
void setActive(const Handle<Entity>& h, bool on) {
    if (Entity* e = h.get()) e->setActive(on);
}

void setLayer(const Handle<Entity>& h, int layer) {
    if (Entity* e = h.get()) e->setLayer(layer);
}

void enableCollider(const Handle<Collider>& h, bool on) {
    if (Collider* c = h.get()) c->setEnabled(on);
}

void play(const Handle<AudioSource>& h) {
    if (AudioSource* s = h.get()) s->Play();
}

void dropFromHand(const Handle<IPlayerHand>& h) {
    if (IPlayerHand* hand = h.get()) {
        // Cleared before Drop(), the same order ItemCage::OpenCage uses.
        hand->pickUp = false;
        hand->Drop();
    }
}

}  // namespace

// --- the look ray -------------------------------------------------------------------

LookAtDoor::Look LookAtDoor::look(const char* tag) {
    // The hit is kept in doorhit, which hitTarget() and the Pressed() methods read later in the
    // frame.
    return castLookRay(world(), PlayerCamera, MaxDistance, pickableLayerMask, tag, doorhit);
}

bool LookAtDoor::hitTarget(const char* tag) const { return hitHasTag(doorhit, tag); }

void LookAtDoor::showButton(bool on) { setActive(_buttonEnter, on); }

void LookAtDoor::describeLook(FieldVisitor& v) {
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    v.field("pickableLayerMask", pickableLayerMask);
    // Exposed through a getter, unlike the fields around it, since the ray supplies it at run
    // time.
    v.getter("doorhit", [this] { return doorhit; });
    v.field("_buttonEnter", _buttonEnter);
    v.field("_buttonStatus", _buttonStatus);
    v.field("chek", chek);
}

void HintedLookAtDoor::describeHint(FieldVisitor& v) {
    v.field("hintSystem", hintSystem);
    v.field("_questItem", _questItem);
    v.field("_textHint", _textHint);
    v.field("_save", _save);
    v.field("ChekHint", ChekHint);
    v.field("ChekQuest", ChekQuest);
}

Routine HintedLookAtDoor::voicedHint(const Handle<AudioSource>& sound, const HintLine& line) {
    // Joins the hint state common to these doors with the sound and line each one passes in.
    return voicedProximityHint({ChekHint, ChekQuest, _textHint, _buttonStatus}, sound, _save, line);
}

// --- OpenKey --------------------------------------------------------------------------

void OpenKey::describe(FieldVisitor& v) {
    describeLook(v);
    v.field("mailBox", mailBox);
    v.field("_keyColl", _keyColl);
    v.field("key", key);
    v.field("_questColl", _questColl);
    v.field("_clip", _clip);
    v.getter("anim", [this] { return anim; });
}

void OpenKey::update() {
    switch (look("Mailbox")) {
    case Look::Nothing:
        chek = false;
        showButton(false);
        break;
    case Look::Target:
        chek = true;
        showButton(true);
        break;
    // Only a look at some other object clears the shared flag; a look at nothing hides the prompt
    // but leaves the flag as it was.
    case Look::Other:
        chek = false;
        showButton(false);
        ButtonStatus::buttonStatus = false;
        break;
    }
    if (_buttonStatus->chekQuest && chek) Pressed();
}

void OpenKey::Pressed() {
    // Also protects the use of doorhit further down, which has no null check of its own.
    if (!hitTarget("Mailbox")) return;
    // Without this flag the box still opens, but its key stays out of reach of this step: neither
    // its collider nor its layer changes.
    if (mailBox) {
        enableCollider(_keyColl, true);
        setLayer(key, kPickableLayer);
    }
    _buttonStatus->chekQuest = false;
    enableCollider(_questColl, false);
    ButtonStatus::buttonStatus = false;
    showButton(false);
    play(_clip);
    // The animator is searched upwards from the object that was hit, so the box that opens is the
    // one looked at, not a wired reference.
    anim = doorhit->getComponentInParent<Animator>();
    if (Animator* a = anim.get()) a->SetBool("Opened", true);
    setEnabled(false);
}

// --- OpenMainDoor ---------------------------------------------------------------------

void OpenMainDoor::describe(FieldVisitor& v) {
    describeLook(v);
    describeHint(v);
    v.field("_play", _play);
    v.field("_player", _player);
    v.field("_newHintSysteam", _newHintSysteam);
    v.field("_keyObject", _keyObject);
    v.field("_questColl", _questColl);
    v.field("_clip", _clip);
    v.field("_lock", _lock);
    v.field("_dor", _dor);
    v.field("_dor1", _dor1);
}

void OpenMainDoor::update() {
    switch (look("MainDoor")) {
    case Look::Nothing:
        ChekHint = false;
        chek = false;
        showButton(false);
        break;
    case Look::Target:
        chek = true;
        showButton(true);
        ButtonStatus::buttonStatus = true;
        ChekHint = true;
        break;
    // Keeps the state of the last look, prompt included, until the ray finds nothing. Opening is
    // still guarded by the tag test in Pressed().
    case Look::Other:
        break;
    }
    // Read once before Pressed(), so opening and hinting exclude each other within a frame, even
    // when Pressed() returns early.
    const bool key = _questItem->MailBox;
    if (key && _buttonStatus->chekQuest) Pressed();
    if (_buttonStatus->chekQuest && ChekHint && !key) startRoutine(*this, OpenHint());
}

void OpenMainDoor::Pressed() {
    // update() asks only for the key and the press, so this is the test that the player is really
    // looking at the door. Failing it leaves the press set.
    if (!hitTarget("MainDoor")) return;
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(0, 1); });
    analytics(world()).logEvent("real_quest_1");
    _newHintSysteam.with([](IDialogueHints& d) { d.OpenThree(); });
    _buttonStatus->chekQuest = false;
    dropFromHand(_player);
    setActive(_keyObject, false);
    enableCollider(_questColl, false);
    play(_clip);
    ButtonStatus::buttonStatus = false;
    showButton(false);
    setActive(_lock, false);
    // Both leaves change layer together, after the lock is hidden.
    setLayer(_dor, kDoorLayer);
    setLayer(_dor1, kDoorLayer);
    setEnabled(false);
}

Routine OpenMainDoor::OpenHint() { return voicedHint(_play, hint_lines::kMainDoor); }

// --- OpenLibrary ----------------------------------------------------------------------

void OpenLibrary::describe(FieldVisitor& v) {
    describeLook(v);
    describeHint(v);
    v.field("final", final);
    v.field("_audio", _audio);
    v.field("_player", _player);
    v.field("_anim", _anim);
    v.field("_nav", _nav);
    v.field("_keyObject", _keyObject);
    v.field("_lock", _lock);
    v.field("_dor", _dor);
}

void OpenLibrary::update() {
    // The target tag is every locked door's ("Door" on layer 0): only a look
    // at this door's own leaf counts, or the handle would open the library
    // from the gym's door.
    Look seen = look("Door");
    // A foreign leaf becomes Look::Other, which changes nothing below, so this door neither shows
    // its prompt nor arms its hint for it.
    if (seen == Look::Target && doorhit.get() && !isWithin(doorhit.get(), entity())) seen = Look::Other;
    switch (seen) {
    case Look::Nothing:
        ChekHint = false;
        chek = false;
        showButton(false);
        break;
    case Look::Target:
        chek = true;
        showButton(true);
        ButtonStatus::buttonStatus = true;
        ChekHint = true;
        break;
    case Look::Other:
        break;
    }
    if (_questItem->Apen && _buttonStatus->chekQuest) Pressed();
    if (_buttonStatus->chekQuest && ChekHint && !_questItem->MailBox) startRoutine(*this, OpenHint());
}

void OpenLibrary::Pressed() {
    // Repeats the leaf test because update() calls this on the item flag and the press alone. A
    // press made at another door returns here with nothing consumed.
    if (!hitTarget("Door") || !isWithin(doorhit.get(), entity())) return;
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(10, 11); });
    // A legal member name: final is a keyword only in certain positions in C++.
    final = true;
    analytics(world()).logEvent("real_quest_12");
    // This door moves by having its animator enabled, where the mailbox and the mine set the
    // "Opened" parameter instead.
    if (Animator* a = _anim.get()) a->setEnabled(true);
    // With the obstacle off, navigation is no longer blocked at the doorway.
    if (NavMeshObstacle* n = _nav.get()) n->setEnabled(false);
    _buttonStatus->chekQuest = false;
    dropFromHand(_player);
    setActive(_keyObject, false);
    ButtonStatus::buttonStatus = false;
    showButton(false);
    // Shown here, whereas the main door hides its _lock.
    setActive(_lock, true);
    setLayer(_dor, kDoorLayer);
    setEnabled(false);
}

Routine OpenLibrary::OpenHint() { return voicedHint(_audio, hint_lines::kLibrary); }

// --- OpenMine ---------------------------------------------------------------------------

void OpenMine::describe(FieldVisitor& v) {
    describeLook(v);
    describeHint(v);
    v.field("_play", _play);
    v.field("_collider", _collider);
    v.field("anim", anim);
    v.field("_clip", _clip);
}

void OpenMine::update() {
    // No branch writes chek, unlike the other doors: it belongs to CheckMine, and clearing it here
    // would undo what the volume reported.
    switch (look("Mine")) {
    case Look::Nothing:
        ChekHint = false;
        showButton(false);
        break;
    case Look::Target:
        showButton(true);
        ButtonStatus::buttonStatus = true;
        ChekHint = true;
        break;
    case Look::Other:
        ChekHint = false;
        showButton(false);
        ButtonStatus::buttonStatus = false;
        break;
    }
    const bool screwdriver = _questItem->UseScrewdriverItem;
    // Opening takes the use flag, the press and the player inside the volume. With the flag set
    // but the player outside, neither this line nor the next acts, and the press stays set.
    if (screwdriver && _buttonStatus->chekQuest && chek) Pressed();
    if (_buttonStatus->chekQuest && ChekHint && !screwdriver) startRoutine(*this, OpenHint());
}

void OpenMine::Pressed() {
    if (!hitTarget("Mine")) return;
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(4, 5); });
    analytics(world()).logEvent("real_quest_5");
    // Nothing is dropped from the hand here, so the screwdriver is not used up as the main door's
    // key is.
    enableCollider(_collider, false);
    _buttonStatus->chekQuest = false;
    if (Animator* a = anim.get()) a->SetBool("Opened", true);
    play(_clip);
    ButtonStatus::buttonStatus = false;
    showButton(false);
    setEnabled(false);
}

Routine OpenMine::OpenHint() { return voicedHint(_play, hint_lines::kMine); }

// --- CheckMine -------------------------------------------------------------------------

void CheckMine::describe(FieldVisitor& v) { v.field("mine", mine); }

// Stay events repeat while the player is inside, so chek is written again each time; an unset mine
// is ignored.
void CheckMine::onTriggerStay(Collider& other) {
    if (other.entity().compareTag("Player"))
        if (OpenMine* m = mine.get()) m->chek = true;
}

// Withdraws the permission, so looking at the mine from outside the volume can bring up its prompt
// but not open it.
void CheckMine::onTriggerExit(Collider& other) {
    if (other.entity().compareTag("Player"))
        if (OpenMine* m = mine.get()) m->chek = false;
}

}  // namespace ah
