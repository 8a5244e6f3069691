/*
 * Takes the safe from wired to open. The trigger callbacks keep the use button and ChekHint in
 * step with what is in the volume, while update polls the press and picks a routine for the
 * current state: the pliers start cutWires, then the card starts openSafe, and a press without the
 * needed item starts a hint if the player is near. The flags pilars and ChekOpen carry the state
 * from frame to frame. The public OpenSafe leads into the same opening from outside update.
 */
#include "puzzles/opening_safe.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
constexpr int kPickableLayer = 7;
}  // namespace

const HintLine OpeningSafe::kNeedPliers = {
    "Need pliers", "需要鉗子", "Necesito alicates", "Besoin d'une pince", "preciso de alicate",
    "Нужны плоскогубцы", "Brauche eine Zange", "सरौता चाहिए"};
const HintLine OpeningSafe::kNeedCard = {
    "Need a blue key card", "需要一張藍色鑰匙卡", "Necesito una tarjeta llave azul", "Besoin d'une carte-clé bleue",
    "Precisa de um cartão-chave azul", "Нужна синяя ключ-карта", "Benötigen Sie eine blaue Schlüsselkarte",
    "नीला कुंजी कार्ड चाहिए"};

void OpeningSafe::describe(FieldVisitor& v) {
    v.field("hintSystem", hintSystem);
    v.field("_player", _player);
    v.field("_wires", _wires);
    v.field("_door", _door);
    v.field("_questBox", _questBox);
    v.field("_doorBox", _doorBox);
    v.field("_questItem", _questItem);
    v.field("_questItem1", _questItem1);
    v.field("_buttonStatus", _buttonStatus);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_textHint", _textHint);
    v.field("_textHint1", _textHint1);
    v.field("_keyObject", _keyObject);
    v.field("_notepad", _notepad);
    v.field("clip", clip);
    v.field("open", open);
    v.field("_play", _play);
    v.field("ChekOpen", ChekOpen);
    v.field("ChekHint", ChekHint);
    v.field("ChekQuest", ChekQuest);
    v.field("pilars", pilars);
    v.field("_save", _save);
    v.method("OpenSafe", *this, &OpeningSafe::OpenSafe);
}

void OpeningSafe::onTriggerStay(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag == "Pliers") {
        show(_buttonEnter, true);
    } else if (tag == "Player") {
        // Only the player sets ChekHint, so pliers alone in the volume show the button but allow
        // no hint.
        ChekHint = true;
        show(_buttonEnter, true);
    }
}

void OpeningSafe::onTriggerExit(Collider& other) {
    const std::string& tag = other.entity().tag();
    if (tag != "Pliers" && tag != "Player") return;
    // Cleared whichever of the two leaves; if the other is still inside, its next stay callback
    // shows the button again and, for the player, sets ChekHint again.
    ChekHint = false;
    show(_buttonEnter, false);
    ButtonStatus::buttonStatus = false;
}

void OpeningSafe::update() {
    if (ChekOpen) return;
    ButtonStatus* press = _buttonStatus.get();
    if (!press) return;
    if (pilars) {
        if (_questItem1.get() && _questItem1->BlueCart && press->chekQuest) {
            OpenSafe();
        } else if (press->chekQuest && ChekHint) {
            startRoutine(*this, OpenHintCard());
        }
        return;
    }
    if (_questItem.get() && _questItem->UsePliersItem && press->chekQuest) {
        hintSystem.with([](IHintStages& h) { h.advanceHintStage(kStage, kNextStage); });
        _player.with([](IPlayerHand& p) {
            p.pickUp = false;
            p.Drop();
        });
        show(_keyObject, false);
        // The press is used up here. Left set, it would reach the pilars branch on the next frame
        // and could start the card hint.
        press->chekQuest = false;
        startRoutine(*this, cutWires());
        // Set at once, not when cutWires ends, so the pliers branch runs a single time and the
        // card is already accepted while wires are still vanishing.
        pilars = true;
        return;
    }
    if (press->chekQuest && ChekHint) startRoutine(*this, OpenHint());
}

// Does not look at pilars, so a caller other than update can open the safe with its wires still
// on.
void OpeningSafe::OpenSafe() { startRoutine(*this, openSafe()); }

Routine OpeningSafe::cutWires() {
    // Copied: the list is the component's and may be re-authored meanwhile.
    std::vector<Handle<Entity>> wires = _wires;
    // The wait follows each cut, the last one included: four wires go at 0, 0.5, 1 and 1.5 s, and
    // the routine ends at 2 s.
    for (const Handle<Entity>& wire : wires) {
        clip.with([](AudioSource& s) { s.Play(); });
        show(wire, false);
        co_await seconds(kWireSeconds);
    }
}

Routine OpeningSafe::openSafe() {
    _textHint.with([this](Entity& e) { world().destroy(e); });
    _textHint1.with([this](Entity& e) { world().destroy(e); });
    // Set before the delay: the card's press stays set, and update would otherwise start another
    // opening during the 0.3 s wait.
    ChekOpen = true;
    pilars = false;
    show(_buttonEnter, false);
    _questBox.with([](BoxCollider& c) { c.setEnabled(false); });
    _doorBox.with([](BoxCollider& c) { c.setEnabled(false); });
    co_await seconds(kOpenDelay);
    open.with([](AudioSource& s) { s.Play(); });
    _door.with([](Animator& a) {
        a.setEnabled(true);
        a.SetBool("Opened", true);
    });
    analytics(world()).logEvent("real_quest_14");
    _notepad.with([](Entity& e) { e.setLayer(kPickableLayer); });
    ChekHint = false;
    ChekQuest = true;
}

Routine OpeningSafe::OpenHint() { return voicedProximityHint(hintTarget(), _play, _save, kNeedPliers); }
Routine OpeningSafe::OpenHintCard() { return voicedProximityHint(hintTarget(), _play, _save, kNeedCard); }

}  // namespace ah
