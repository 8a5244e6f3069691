/*
 * Runs the view from a hiding place: start() swaps the player for the hiding camera, and update()
 * waits for the shared buttonStatusHiding flag to swap them back.
 */
#include "player/hiding/hiding_cam_system.h"

#include "interfaces/button_status.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    if (Entity* e = h.get()) e->setActive(on);
}
}  // namespace

void HidingCamSystem::describe(FieldVisitor& v) {
    v.field("hidingLookInput", hidingLookInput);
    v.field("_stick", _stick);
    v.field("upDown", upDown);
    v.field("ads", ads);
    v.field("camera", camera);
    v.field("lookStick", lookStick);
    v.field("Player", Player);
    v.field("HidingCamera", HidingCamera);
    v.field("Sound", Sound);
    v.field("text2", text2);
    v.field("min", min);
    v.field("max", max);
}

void HidingCamSystem::start() {
    // The look input gets this place's own rotation limits and camera before the view switches to
    // it.
    if (HidingLookInput* in = hidingLookInput.get()) {
        in->maxYRot = max;
        in->minYRot = min;
        in->cameras = camera;
    }
    show(HidingCamera, true);
    show(Player, false);
}

void HidingCamSystem::update() {
    if (!ButtonStatus::buttonStatusHiding) return;
    show(lookStick, false);
    show(_stick, true);
    show(upDown, true);
    show(ads, true);
    show(text2, false);
    show(Player, true);
    // The flag is static, so clearing it keeps one press from being handled again next frame.
    ButtonStatus::buttonStatusHiding = false;
    show(HidingCamera, false);
    // Leaving is silent when no Sound is set.
    if (!Sound.empty()) playClipAtPoint(world(), Sound, transform().position());
}

}  // namespace ah
