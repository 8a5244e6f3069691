/*
 * Runs one hiding spot from the player's arrival to the moment the view changes over. The trigger
 * callbacks keep `activateTrigger`, the hide button and the prompt in step with the player's
 * presence, and update calls hide only while that flag and the shared press are both set. hide
 * swaps the controls, reports the player's position to a chasing teacher, exchanges the player for
 * the camera and uses up the press.
 */
#include "player/hiding/hiding_system.h"

#include <array>

#include "interfaces/button_status.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_elements.h"

namespace ah {

namespace {

bool isPlayer(const Collider& c) { return c.entity().tag() == "Player"; }

void show(const Handle<Entity>& h, bool on) {
    if (Entity* e = h.get()) e->setActive(on);
}

// English, Chinese, Hindi, Spanish, French, Portuguese, Russian, German.
constexpr std::array<const char*, 8> kHide = {
    "You can hide here",
    "你可以躲在这里",
    "आप यहाँ छिप सकते हैं",
    "Puedes esconderte aquí",
    "Vous pouvez vous cacher ici",
    "Você pode se esconder aqui",
    "Здесь можно спрятаться",
    "Hier kannst du dich verstecken",
};
// Must keep the language order of kHide, because line() picks from both tables with the same
// index.
constexpr std::array<const char*, 8> kHidden = {
    "You are hidden. Press Hide to come out",
    "你藏起来了。按“躲藏”出来",
    "आप छिपे हुए हैं। बाहर आने के लिए छिपें दबाएँ",
    "Estás escondido. Pulsa Esconderse para salir",
    "Vous êtes caché. Appuyez sur Se cacher pour sortir",
    "Você está escondido. Toque em Esconder para sair",
    "Вы спрятались. Нажмите «Спрятаться», чтобы выйти",
    "Du bist versteckt. Drücke Verstecken, um herauszukommen",
};

const char* line(const std::array<const char*, 8>& lines, const SaveManager* s) {
    if (!s) return lines[0];
    const bool flags[8] = {s->English, s->Chinese, s->Hindi,   s->Spanish,
                           s->French,  s->Portuguese, s->Russian, s->German};
    // The first set flag wins: with Hindi and German both set, index 2 (Hindi) is returned. With
    // no flag set the loop falls through to English.
    for (int i = 0; i < 8; ++i)
        if (flags[i]) return lines[i];
    return lines[0];
}

}  // namespace

const char* HidingSystem::hidePrompt(const SaveManager* save) { return line(kHide, save); }
const char* HidingSystem::hiddenPrompt(const SaveManager* save) { return line(kHidden, save); }

void writePrompt(Entity* prompt, const char* text) {
    if (!prompt) return;
    if (UiText* t = prompt->getComponent<UiText>()) t->setText(text);
}

void HidingSystem::describe(FieldVisitor& v) {
    v.field("_stick", _stick);
    v.field("upDown", upDown);
    v.field("ads", ads);
    v.field("lookStick", lookStick);
    v.field("_monsterSystem", _monsterSystem);
    v.field("Player", Player);
    v.field("HidingCamera", HidingCamera);
    v.field("Sound", Sound);
    v.field("text", text);
    v.field("lockButton", lockButton);
    v.field("text2", text2);
    v.field("hand", hand);
    v.field("activateTrigger", activateTrigger);
    v.field("_save", _save);
}

// Forces the outside state whatever the level was authored with, so a prompt left active does not
// stay up.
void HidingSystem::start() {
    show(hand, false);
    show(text, false);
    show(text2, false);
    show(HidingCamera, false);
    show(Player, true);
    activateTrigger = false;
}

void HidingSystem::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    activateTrigger = true;
    show(hand, true);
    writePrompt(text.get(), hidePrompt(_save.get()));
    show(text, true);
    // A press is already armed, so the next update hides the player and the prompt would only
    // flash.
    if (ButtonStatus::buttonStatusHiding) show(text, false);
}

void HidingSystem::onTriggerExit(Collider& other) {
    if (!isPlayer(other)) return;
    activateTrigger = false;
    show(text, false);
    show(hand, false);
}

void HidingSystem::update() {
    if (activateTrigger && ButtonStatus::buttonStatusHiding) hide();
}

void HidingSystem::hide() {
    show(lockButton, false);
    show(_stick, false);
    show(upDown, false);
    show(ads, false);
    show(lookStick, true);

    // Only a chase is broken off: a teacher doing anything else is left alone.
    if (ITeacher* t = _monsterSystem.get(); t && t->chasing())
        if (Entity* p = Player.get()) t->HearNoise(p->transform().position());

    show(HidingCamera, true);
    show(Player, false);

    // Cleared by hand, since no exit arrives for the hidden player. Left set, the press meant to
    // bring the player back would also run hide again.
    activateTrigger = false;
    // The hiding camera waits for this same flag, so the press has to be used up here or it would
    // also count as the one to come out.
    ButtonStatus::buttonStatusHiding = false;
    show(text, false);
    // Written on every hide, so a language changed since the last time is picked up.
    writePrompt(text2.get(), hiddenPrompt(_save.get()));
    show(text2, true);
    if (!Sound.empty()) playClipAtPoint(world(), Sound, transform().position());
}

void HidingSystem::checkLevel(std::vector<std::string>& faults) const {
    if (Entity* cam = HidingCamera.get(); cam && cam->activeSelf())
        faults.push_back("HidingCamera should start inactive: it takes the view when it becomes active");
}

}  // namespace ah
