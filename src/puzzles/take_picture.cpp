/*
 * Lets the player knock a picture off the wall and, if it is the chosen one, frees the item behind
 * it. update waits for access to the area, follows the look ray and hands a press to Pressed,
 * whose sequence drops the picture, calls ChekTake and finally disables the component.
 */
#include "puzzles/take_picture.h"

#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "puzzles/look_at.h"

namespace ah {

void TakePicture::describe(FieldVisitor& v) {
    v.field("_monsterSystem", _monsterSystem);
    v.field("hintSystem", hintSystem);
    v.field("_openLibrary", _openLibrary);
    v.field("_pictureRb", _pictureRb);
    v.field("_clip", _clip);
    v.field("_buttonEnter", _buttonEnter);
    v.field("_object", _object);
    v.field("pilars", pilars);
    v.field("_buttonStatus", _buttonStatus);
    v.field("pickableLayerMask", pickableLayerMask);
    v.field("pickableLayerMask1", pickableLayerMask1);
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    v.getter("doorhit", [this] { return doorhit; });
    v.field("take", take);
    v.field("koridor", koridor);
    v.field("chek", chek);
    v.method("ChekTake", *this, &TakePicture::ChekTake);
}

// A missing door or a door without an IQuestStep counts as not open, which leaves koridor as the
// only way to enable the picture.
bool TakePicture::libraryOpen() const {
    Entity* door = _openLibrary.get();
    IQuestStep* step = door ? door->getComponentInChildren<IQuestStep>(true) : nullptr;
    return step && step->final;
}

void TakePicture::update() {
    if (!koridor && !libraryOpen()) return;

    switch (lookAt(world(), PlayerCamera, MaxDistance, pickableLayerMask, pickableLayerMask1, doorhit)) {
        case LookResult::Blocked:
            // Leaves chek and the button as they were and skips the press test for this frame.
            return;
        case LookResult::Nothing:
            chek = false;
            _buttonEnter->setActive(false);
            break;
        case LookResult::Hit:
            // Another object being hit does not clear chek, so it can still be true from an
            // earlier frame; that is why Pressed tests the hit again.
            if (doorhit->tag() == "Picture" && isWithin(doorhit.get(), entity())) {
                chek = true;
                _buttonEnter->setActive(true);
                ButtonStatus::buttonStatus = true;
            }
            break;
    }
    if (_buttonStatus->chekQuest && chek) Pressed();
}

void TakePicture::Pressed() {
    Entity* hit = doorhit.get();
    if (!hit || hit->tag() != "Picture" || !isWithin(hit, entity())) return;
    _object->setLayer(0);
    // Cleared at once, since update keeps running until the sequence ends and would otherwise
    // start it again next frame.
    _buttonStatus->chekQuest = false;
    ButtonStatus::buttonStatus = false;
    _buttonEnter->setActive(false);
    _monsterSystem.with([this](ITeacher& t) { t.HearNoise(transform().position()); });
    tweens(world())
        .sequence(*this)
        .appendCallback([this] { _pictureRb->isKinematic = false; })
        .appendInterval(0.6f)
        .appendCallback([this] { _clip->Play(); })
        .appendCallback([this] { ChekTake(); })
        .appendCallback([this] { setEnabled(false); });
}

void TakePicture::ChekTake() {
    // Only the picture that SpawnQuestItems marked goes on; the others just fall.
    if (!take) return;
    analytics(world()).logEvent("real_quest_13");
    // Sets stage 12, the one OpeningSafe clears when the wires are cut.
    hintSystem.with([](IHintStages& h) { h.advanceHintStage(11, 12); });
    Entity& p = *pilars;
    // Detached with its world pose kept, so it stays in place but no longer follows its old
    // parent; layer 7 then makes it pickable.
    p.setParent(nullptr, /*keepWorld=*/true);
    p.setLayer(7);
}

}  // namespace ah
