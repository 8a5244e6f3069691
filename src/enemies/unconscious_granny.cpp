/*
 * Runs the stun spray on two flags, swipeButton (armed) and running (a knock-out in progress).
 * start() arms it, Unconscious() either fires or re-arms, and knockOut() applies the immediate
 * effects and schedules the rest as callbacks at fixed offsets. The last callback clears both
 * flags, so the next press re-arms instead of firing.
 */
#include "enemies/unconscious_granny.h"

#include "enemies/monster_system.h"
#include "enemies/ragdall_controller.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace ah {

namespace {
void show(Handle<Entity>& e, bool on) {
    e.with([on](Entity& x) { x.setActive(on); });
}
}  // namespace

void UnconsciousGranny::describe(FieldVisitor& v) {
    v.field("_ragdallController", _ragdallController);
    v.field("audio", audio);
    v.field("audio1", audio1);
    v.field("_monsterSystem", _monsterSystem);
    v.field("_grannyTransform", _grannyTransform);
    v.field("_sprayObj", _sprayObj);
    v.field("g", g);
    v.field("h", h);
    v.field("j", j);
    v.field("start", running);
    v.field("swipeButton", swipeButton);
    v.method("Unconscious", *this, &UnconsciousGranny::Unconscious);
    v.method("SwipeButton", *this, &UnconsciousGranny::SwipeButton);
}

void UnconsciousGranny::start() { SwipeButton(); }

void UnconsciousGranny::SwipeButton() {
    show(h, false);
    show(j, false);
    show(g, true);
    swipeButton = true;
}

// While a knock-out runs, running blocks the first branch and swipeButton, still true, blocks the
// second, so the press does nothing. Once both are false, a press only re-arms; throwing takes
// another one.
void UnconsciousGranny::Unconscious() {
    if (!running && swipeButton) knockOut();
    if (!swipeButton) SwipeButton();
}

void UnconsciousGranny::knockOut() {
    analytics(world()).logEvent("forced_grandmother");
    running = true;
    show(g, false);
    show(h, true);
    MonsterSystem* m = _monsterSystem.get();
    if (m) m->waiting = true;

    m_cloud = nullptr;
    if (Entity* tpl = _sprayObj.get()) {
        Entity& cloud = instantiate(world(), *tpl, &entity());
        cloud.setActive(true);
        // The copy is created under this entity and then detached, so it does not follow the
        // player's object while it flies.
        cloud.setParent(nullptr);
        m_cloud = &cloud;
    }
    audio.with([](AudioSource& a) { a.Play(); });
    Sequence& flight = tweens(world()).sequence(*this);
    // Her position is read once, at the press, so the cloud does not chase her. The swelling runs
    // alongside: full size at 0.3 s, halfway through the 0.6 s flight.
    if (Entity* target = _grannyTransform.get()) flight.append(Tween::move(m_cloud, target->transform().position(), kFlight));
    flight.join(Tween::scale(m_cloud, {kCloudScale, kCloudScale, kCloudScale}, kGrow));
    if (m) {
        m->SmuzAudioDown();
        m->anim.with([](Animator& a) {
            for (const char* t : {"Run", "RunPlayer", "Search", "Idle"}) a.ResetTrigger(t);
        });
    }
    log::info("popal");

    // One sequence for the whole timeline: it outlives the player's hiding
    // and respawn, which deactivate or move the player's object.
    Sequence& s = tweens(world()).sequence(*this);
    // Handles are looked up again when a callback fires, since their objects may be gone by then.
    // She lies from 0.6 s to 15.6 s, 15 s in all.
    s.insertCallback(kFlight, [this] {
        if (MonsterSystem* t = _monsterSystem.get()) {
            t->nav.with([](NavMeshAgent& a) { a.speed = 0; });
            t->stan.with([](AudioSource& a) { a.Play(); });
        }
        _ragdallController.with([](RagdallController& r) { r.False(); });
        if (MonsterSystem* t = _monsterSystem.get()) t->anim.with([](Animator& a) { a.SetTrigger("Stan"); });
        audio1.with([](AudioSource& a) { a.Play(); });
    });
    s.insertCallback(kStandUp, [this] { _ragdallController.with([](RagdallController& r) { r.True(); }); });
    s.insertCallback(kWakeUp, [this] {
        _monsterSystem.with([](MonsterSystem& t) {
            t.waiting = false;
            t.Up = false;
            t.state = "idles";
        });
    });
    // running stays true until here, so presses between 20.6 s, when she stops waiting, and 25.6 s
    // still do nothing.
    s.insertCallback(kRefill, [this] {
        show(h, false);
        show(j, true);
        m_cloud.with([this](Entity& c) { world().destroy(c); });
        running = false;
        swipeButton = false;
    });
}

void UnconsciousGranny::checkLevel(std::vector<std::string>& faults) const {
    if (_monsterSystem.empty()) faults.push_back("UnconsciousGranny has no _monsterSystem");
    if (_ragdallController.empty()) faults.push_back("UnconsciousGranny has no _ragdallController");
}

}  // namespace ah
