/*
 * Five look-at quests that spend a carried item on a change in the scene. Each Pressed first
 * confirms that the last look ray hit the target, then sets `final`, drops the held item and
 * swaps, frees or moves objects. They differ in when they switch themselves off: HammerQuest and
 * DoskaQuest at once, VerstakQuest with the second part, ShovelQuest and TreasureQuest only after
 * a tween, so their look ray keeps running meanwhile.
 */
#include "quests/repair_quests.h"

#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
void toLayer(const Handle<Entity>& h, int layer) {
    h.with([layer](Entity& e) { e.setLayer(layer); });
}
void switchOff(const Handle<BoxCollider>& c) {
    c.with([](BoxCollider& b) { b.setEnabled(false); });
}
}  // namespace

// Each HintLine is filled by position in one language order: English, Chinese, Spanish, French,
// Portuguese, Russian, German, Hindi. A text added or moved out of turn would appear under the
// wrong language.
const HintLine HammerQuest::kLine = {"Need a hammer", "需要一把錘子", "Necesito un martillo", "Besoin d'un marteau",
                                     "Precisa de um martelo", "Нужен молоток", "Brauche einen Hammer",
                                     "एक हथौड़ा चाहिए"};
const HintLine DoskaQuest::kLine = {"Need a board", "需要一个板", "Necesito un tablero", "Besoin d'une planche",
                                    "Precisa de uma tábua de madeira", "Нужна доска", "Brauche ein Brett",
                                    "एक बोर्ड चाहिए"};
const HintLine ShovelQuest::kLine = {"Need a basketball", "需要一個籃球", "Necesito una pelota de baloncesto",
                                     "Besoin d'un ballon de basket", "Precisa de uma bola de basquete",
                                     "Нужен баскетбольный мяч", "Brauche einen Basketball", "बास्केटबॉल चाहिए"};
const HintLine VerstakQuest::kLine = {"Need part of a shovel", "需要鏟子的一部分", "Necesito parte de una pala",
                                      "Besoin d'une partie d'une pelle", "Precisa de parte de uma pá",
                                      "Нужна часть лопаты", "Brauche einen Teil einer Schaufel",
                                      "फावड़े का एक हिस्सा चाहिए"};
const HintLine TreasureQuest::kLine = {"Need a shovel", "需要一把鏟子", "Necesita una pala", "Besoin d'une pelle",
                                       "Precisa de uma pá", "Нужна лопата", "Brauche eine Schaufel",
                                       "एक फावड़ा चाहिए"};

// The member pointer names the in-hand flag to test, so one check serves different items. An empty
// `_questItem` handle simply means nothing is placed.
void ItemLookAtQuest::placeIf(bool QuestItem::*flag) {
    QuestItem* q = _questItem.get();
    if (q && q->*flag && pressed() && !chek1) Pressed();
}

// --- HammerQuest ----------------------------------------------------------------

void HammerQuest::describe(FieldVisitor& v) {
    describeLookAt(v);
    v.field("_questItem", _questItem);
    v.field("_audioHammer", _audioHammer);
    v.field("_anim", _anim);
    v.field("_anim1", _anim1);
    v.field("_nav", _nav);
    v.field("_nav1", _nav1);
    v.field("_hammerObject", _hammerObject);
    v.field("_dor", _dor);
    v.field("_dor1", _dor1);
    v.field("_doskiRb", _doskiRb);
    v.field("_collider", _collider);
}

// Everything happens in this one call, with no tween to wait for. Only the animators, the sound
// and the loosened bodies go on afterwards.
void HammerQuest::Pressed() {
    if (!lookingAtTarget()) return;
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(kStage, kNextStage); });
    final = true;
    analytics(world()).logEvent("real_quest_6");
    switchOff(_collider);
    _audioHammer.with([](AudioSource& a) { a.Play(); });
    _anim.with([](Animator& a) { a.setEnabled(true); });
    _anim1.with([](Animator& a) { a.setEnabled(true); });
    // Both obstacles are switched off together, so neither goes on blocking navigation at this
    // spot.
    for (const Handle<NavMeshObstacle>* n : {&_nav, &_nav1})
        n->with([](NavMeshObstacle& o) {
            o.carveOnlyStationary = false;
            o.setEnabled(false);
        });
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    dropHeld();
    // Bounded by 3 and by the list's size: a list of two frees both, a list of five frees the
    // first three and leaves the rest kinematic. Once not kinematic, a body is moved by physics.
    for (size_t i = 0; i < 3 && i < _doskiRb.size(); ++i)
        _doskiRb[i].with([](Rigidbody& rb) { rb.isKinematic = false; });
    show(_hammerObject, false);
    clearPress();
    chek1 = false;
    toLayer(_dor, kDoorLayer);
    toLayer(_dor1, kDoorLayer);
    // Besides ending the quest, this makes the base's update return before its hint check in the
    // same frame.
    setEnabled(false);
    entity().setActive(false);
}

// --- DoskaQuest ------------------------------------------------------------------

void DoskaQuest::describe(FieldVisitor& v) {
    // `_anim` comes before the base's fields here, unlike in HammerQuest, where it follows them.
    v.field("_anim", _anim);
    describeLookAt(v);
    v.field("_questItem", _questItem);
    v.field("_nav", _nav);
    v.field("_doska", _doska);
    v.field("_newDoska", _newDoska);
    v.field("_door", _door);
    v.field("_collider", _collider);
}

// The carried board is not moved into place: it is dropped and hidden, and `_newDoska` is shown in
// its stead.
void DoskaQuest::Pressed() {
    if (!lookingAtTarget()) return;
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(kStage, kNextStage); });
    final = true;
    _anim.with([](Animator& a) { a.setEnabled(true); });
    switchOff(_collider);
    analytics(world()).logEvent("real_quest_7");
    _nav.with([](NavMeshObstacle& o) { o.setEnabled(false); });
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    dropHeld();
    show(_doska, false);
    show(_newDoska, true);
    clearPress();
    toLayer(_door, kDoorLayer);
    chek1 = false;
    setEnabled(false);
}

// --- ShovelQuest -----------------------------------------------------------------

void ShovelQuest::describe(FieldVisitor& v) {
    describeLookAt(v);
    v.field("_questItem", _questItem);
    v.field("_ball", _ball);
}

void ShovelQuest::Pressed() {
    if (!lookingAtTarget()) return;
    final = true;
    analytics(world()).logEvent("real_quest_10");
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    dropHeld();
    // The flight ends at this component's own world position, read once at the press.
    tweens(world()).play(*this, Tween::move(_ball, transform().position(), kFlightSeconds));
    // The look ray runs on while the ball flies.
    tweens(world()).sequence(*this).appendInterval(kFlightSeconds).appendCallback([this] { setEnabled(false); });
    entity().setLayer(kPickableLayer);
    clearPress();
    chek1 = false;
}

// --- VerstakQuest ----------------------------------------------------------------

void VerstakQuest::describe(FieldVisitor& v) {
    describeLookAt(v);
    v.field("_questItem", _questItem);
    v.field("_questItem1", _questItem1);
    v.field("shovel1", shovel1);
    v.field("shovel2", shovel2);
    v.field("main", main);
    v.field("_collider", _collider);
    v.field("count", count);
}

// The two parts can come in either order. If the first check already placed both, the `Shovel2`
// flag is clear and the second check does nothing.
void VerstakQuest::placingCheck() {
    placeIf(&QuestItem::Shovel1);
    QuestItem* q = _questItem1.get();
    if (q && q->Shovel2 && pressed() && !chek1) Pressed();
}

void VerstakQuest::Pressed() {
    if (!lookingAtTarget()) return;
    final = true;
    // Clearing the flag along with the count keeps a part from being counted twice. Bringing
    // `Shovel1` first gives count 1 with `shovel1` on show; `Shovel2` later gives count 2 and the
    // block below runs.
    if (QuestItem* q = _questItem.get(); q && q->Shovel1) {
        q->Shovel1 = false;
        q->entity().setActive(false);
        show(shovel1, true);
        count += 1;
    }
    if (QuestItem* q = _questItem1.get(); q && q->Shovel2) {
        q->Shovel2 = false;
        q->entity().setActive(false);
        show(shovel2, true);
        count += 1;
    }
    if (count == 2) {
        analytics(world()).logEvent("real_quest_9");
        hintSystem.with([](IHintStages& h) { h.advanceHintStage(kStage, kNextStage); });
        if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
        ButtonStatus::buttonStatus = false;
        switchOff(_collider);
        // The part shown a moment ago is hidden again in the same call, so with the second part
        // the player sees the finished `main` and not two loose pieces.
        show(shovel1, false);
        show(shovel2, false);
        show(main, true);
        setEnabled(false);
    }
    // Reached after the first part as well as after the second, so the hand is emptied each time.
    dropHeld();
    show(_buttonEnter, false);
    chek1 = false;
}

// --- TreasureQuest ---------------------------------------------------------------

void TreasureQuest::describe(FieldVisitor& v) {
    describeLookAt(v);
    v.field("_questItem", _questItem);
    v.field("_audioShovel", _audioShovel);
    v.field("_shovel", _shovel);
    v.field("_keyCart", _keyCart);
    v.field("_boxCollider", _boxCollider);
}

// The press, the button and the collider are dealt with at once, while the cart's move runs on as
// a sequence. The component stays enabled until that sequence ends.
void TreasureQuest::Pressed() {
    if (!lookingAtTarget()) return;
    final = true;
    _audioShovel.with([](AudioSource& a) { a.Play(); });
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    dropHeld();
    show(_shovel, false);
    ButtonStatus::buttonStatus = false;
    switchOff(_boxCollider);
    show(_buttonEnter, false);
    tweens(world())
        .sequence(*this)
        .append(Tween::localMove(_keyCart, {-128.4f, -0.412f, -13.53f}, kRiseSeconds))
        .appendCallback([this] { toLayer(_keyCart, kPickableLayer); })
        .appendCallback([this] { setEnabled(false); });
    chek1 = false;
}

}  // namespace ah
