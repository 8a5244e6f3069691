/*
 * Casts the look ray each frame and lifts the rug it rests on when a use press is waiting.
 * update() settles doorhit and chek before it looks at the press, so Lift() acts only on what this
 * frame's ray found. The static buttonStatus it clears is the same flag OpenDoorSystem reads to
 * work a door.
 */
#include "player/doors/kovrik.h"

#include "platform/anim/animator.h"
#include "player/doors/look_ray.h"

namespace ah {

namespace {
constexpr int kPickableLayer = 7;
}

void Kovrik::describe(FieldVisitor& v) {
    v.field("_keyColl", _keyColl);
    v.field("_questColl", _questColl);
    v.field("_buttonEnter", _buttonEnter);
    v.field("key", key);
    v.field("_buttonStatus", _buttonStatus);
    v.field("pickableLayerMask", pickableLayerMask);
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    v.field("mailBox", mailBox);
    v.getter("doorhit", [this] { return doorhit; });
    v.field("chek", chek);
}

void Kovrik::update() {
    RayHit hit;
    if (lookRay(PlayerCamera, MaxDistance, pickableLayerMask, hit)) {
        doorhit = hit.entity;
        if (hit.entity->compareTag("Kovrik")) {
            chek = true;
            setActiveIf(_buttonEnter, true);
        } else {
            chek = false;
            setActiveIf(_buttonEnter, false);
            ButtonStatus::buttonStatus = false;
        }
    } else {
        doorhit.reset();
        chek = false;
        setActiveIf(_buttonEnter, false);
    }

    ButtonStatus* buttons = _buttonStatus.get();
    if (buttons && buttons->chekQuest && chek)
        if (Entity* rug = doorhit.get()) Lift(*rug);
}

void Kovrik::Lift(Entity& rug) {
    if (!rug.compareTag("Kovrik")) return;
    if (mailBox) {
        if (Collider* c = _keyColl.get()) c->setEnabled(true);
        if (Entity* k = key.get()) k->setLayer(kPickableLayer);
        // Stops later updates only; the rest of this call still runs, so the rug opens.
        setEnabled(false);
    }
    if (Collider* c = _questColl.get()) c->setEnabled(false);
    ButtonStatus::buttonStatus = false;
    setActiveIf(_buttonEnter, false);
    // Uses up the press, which would otherwise lift the rug again next frame when mailBox is
    // unset.
    if (ButtonStatus* b = _buttonStatus.get()) b->chekQuest = false;
    // The animator may sit on an ancestor of the collider that was hit.
    if (Animator* a = rug.getComponentInParent<Animator>()) a->SetBool("Opened", true);
}

}  // namespace ah
