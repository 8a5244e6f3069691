/*
 * Puts three bulbs into the fixture and opens the locker after the third. The base's update runs
 * placingCheck, which turns a bulb's in-hand flag into one of bulb1..3 and calls Pressed. If the
 * last ray hit the fixture, Pressed uses up the set flags, raises `count` and queues one tween
 * sequence per bulb. At three it starts the opening and queues the release of the key behind a
 * delay.
 */
#include "quests/bulb_quest.h"

#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace ah {

// The texts are matched by position: English, Chinese, Spanish, French, Portuguese, Russian,
// German, Hindi.
const HintLine BulbQuest::kLine = {"Need a light bulb", "需要一個燈泡", "Necesito una bombilla",
                                   "Besoin d'une ampoule", "Precisa de uma lâmpada", "Нужна лампочка",
                                   "Brauche eine Glühbirne", "एक लाइट बल्ब चाहिए"};

// Lists the base's fields by hand because its own sit between them, so a field added to
// describeLookAt is not picked up here.
void BulbQuest::describe(FieldVisitor& v) {
    v.field("hintSystem", hintSystem);
    v.field("_audio", _audio);
    v.field("_audioBulb", _audioBulb);
    v.field("_audioDver", _audioDver);
    v.field("_player", _player);
    v.field("_questItem1", _questItem1);
    v.field("_questItem2", _questItem2);
    v.field("_questItem3", _questItem3);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_textHint", _textHint);
    v.field("_bulb1", _bulb1);
    v.field("_bulb2", _bulb2);
    v.field("_bulb3", _bulb3);
    v.field("_key17", _key17);
    v.field("_buttonStatus", _buttonStatus);
    v.field("_collider", _collider);
    v.field("pickableLayerMask", pickableLayerMask);
    v.field("_save", _save);
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    v.field("final", final);
    v.field("anim", anim);
    v.getter("doorhit", [this] { return doorhit; });
    v.field("count", count);
    v.field("bulb1", bulb1);
    v.field("bulb2", bulb2);
    v.field("bulb3", bulb3);
    v.field("chek", chek);
    v.field("chek1", chek1);
    v.field("ChekHint", ChekHint);
    v.field("ChekQuest", ChekQuest);
}

void BulbQuest::placingCheck() {
    std::array<std::pair<Handle<QuestItem>*, bool*>, 3> bulbs{
        {{&_questItem1, &bulb1}, {&_questItem2, &bulb2}, {&_questItem3, &bulb3}}};
    // A Pressed that reaches the fixture clears the press, so pressed() is false for the remaining
    // bulbs and one press takes one in-hand flag.
    for (auto& [item, flag] : bulbs) {
        QuestItem* q = item->get();
        if (!q || !q->Lampochka || !pressed() || chek1) continue;
        *flag = true;
        q->Lampochka = false;
        Pressed();
    }
}

void BulbQuest::Pressed() {
    if (!lookingAtTarget()) return;
    // The socket bulbs slide in along x to their own places.
    struct Socket {
        bool* flag;
        Handle<QuestItem>* item;
        Handle<Entity>* socket;
        float x;
    };
    // More than one flag can be set: if bulb1 was left over from a miss and bulb2 now reaches the
    // fixture, both go in and `count` rises by 2.
    for (const Socket& s : {Socket{&bulb1, &_questItem1, &_bulb1, -0.00135f},
                            Socket{&bulb2, &_questItem2, &_bulb2, 0.0031f},
                            Socket{&bulb3, &_questItem3, &_bulb3, 0.00762f}}) {
        if (!*s.flag) continue;
        *s.flag = false;
        count += 1;
        _player.with([](IPlayerHand& p) {
            p.pickUp = false;
            p.bulb = true;
            p.Drop();
        });
        if (QuestItem* q = s.item->get()) q->entity().setActive(false);
        _audioBulb.with([](AudioSource& a) { a.Play(); });
        // Copied by value, since the stored callbacks can outlive the loop's `s`.
        Handle<Entity> socket = *s.socket;
        tweens(world())
            .sequence(*this)
            .appendCallback([socket] { socket.with([](Entity& e) { e.setActive(true); }); })
            .append(Tween::localMove(socket, {s.x, -0.00594f, -0.01447f}, kSlideSeconds))
            .appendCallback([this] { _player.with([](IPlayerHand& p) { p.bulb = false; }); });
    }
    // True from the first bulb on; only `count` tells whether the locker is open.
    final = true;
    if (count == 3) {
        // The look ray keeps running during this delay and can show the button and set the
        // interaction flag again, so both are cleared at its end, just before the component goes
        // off.
        tweens(world())
            .sequence(*this)
            .appendInterval(kOpenDelay)
            .appendCallback([this] { _collider.with([](BoxCollider& c) { c.setEnabled(false); }); })
            .appendCallback([this] { _key17.with([](Entity& e) { e.setLayer(kPickableLayer); }); })
            .appendCallback([this] { _buttonStatus.with([](ButtonStatus& b) { b.chekQuest = false; }); })
            .appendCallback([] { ButtonStatus::buttonStatus = false; })
            .appendCallback([this] { _buttonEnter.with([](Entity& e) { e.setActive(false); }); })
            .appendCallback([this] { setEnabled(false); });
        _audioDver.with([](AudioSource& a) { a.Play(); });
        anim.with([](Animator& a) { a.SetBool("Opened", true); });
        hintSystem.with([](IHintStages& h) { h.advanceHintStage(kStage, kNextStage); });
        analytics(world()).logEvent("real_quest_8");
    }
    clearPress();
    chek1 = false;
}

}  // namespace ah
