/*
 * Shows a picture enlarged when the player looks at it and presses use, and shrinks it away again
 * on ClosePicture. Each frame update refreshes doorhit and the prompt, then hands a press to
 * Pressed; chek marks the picture as open between Pressed and ClosePicture.
 */
#include "puzzles/open_picture.h"

#include "platform/tween/tween.h"
#include "puzzles/look_at.h"

namespace ah {

void OpenPicture::describe(FieldVisitor& v) {
    v.field("_buttonEnter", _buttonEnter);
    v.field("_object", _object);
    v.field("_buttonGo", _buttonGo);
    v.field("_picture", _picture);
    v.field("_buttonStatus", _buttonStatus);
    v.field("pickableLayerMask", pickableLayerMask);
    v.field("pickableLayerMask1", pickableLayerMask1);
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    // Exposed for reading only, since update overwrites it.
    v.getter("doorhit", [this] { return doorhit; });
    v.field("chekOpenPicture", chekOpenPicture);
    v.field("chek", chek);
    v.method("ClosePicture", *this, &OpenPicture::ClosePicture);
}

void OpenPicture::update() {
    switch (lookAt(world(), PlayerCamera, MaxDistance, pickableLayerMask, pickableLayerMask1, doorhit)) {
        case LookResult::Blocked:
            return;
        case LookResult::Nothing:
            chekOpenPicture = false;
            _buttonEnter->setActive(false);
            break;
        case LookResult::Hit:
            if (doorhit->tag() == "NewPicture" && isWithin(doorhit.get(), entity())) {
                chekOpenPicture = true;
                _buttonEnter->setActive(true);
                ButtonStatus::buttonStatus = true;
            }
            break;
    }
    // A hit on some other object leaves chekOpenPicture as it was, so Pressed tests the hit again.
    if (chekOpenPicture && _buttonStatus->chekQuest) Pressed();
}

void OpenPicture::Pressed() {
    Entity* hit = doorhit.get();
    if (!hit || hit->tag() != "NewPicture" || !isWithin(hit, entity()) || chek) return;
    // The press stays set while the picture is open, so update keeps calling; chek stops the
    // animation restarting.
    chek = true;
    _buttonEnter->setActive(false);
    // The button appears after 1.0 + 0.6 = 1.6 s.
    tweens(world())
        .sequence(*this)
        .appendCallback([this] { _object->setActive(true); })
        .append(Tween::scale(_picture, {1.1f, 1.1f, 1.1f}, 1.0f))
        .appendInterval(0.6f)
        .appendCallback([this] { _buttonGo->setActive(true); });
}

void OpenPicture::ClosePicture() {
    tweens(world())
        .sequence(*this)
        .appendCallback([this] { _buttonGo->setActive(false); })
        .append(Tween::scale(_picture, {0, 0, 0}, 0.7f))
        .appendCallback([this] { _object->setActive(false); });
    // Must be cleared along with chek, or the old press would reopen the picture on the next look.
    _buttonStatus->chekQuest = false;
    ButtonStatus::buttonStatus = false;
    chek = false;
}

}  // namespace ah
