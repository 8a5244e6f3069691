// The look-at quests: components that arm themselves while the player looks
// at their target through the look ray (a ray from the player camera along
// its forward direction), wait for one item in the hand and consume it on
// the use press. Every frame, in this order:
//   1. the look ray, `MaxDistance` long against `pickableLayerMask`: nothing
//      hit clears `ChekHint` and `chek` and hides `_buttonEnter`; a hit on the
//      target tag sets `chek`, shows `_buttonEnter`, sets the shared
//      interaction flag and `ChekHint`; any other hit changes nothing;
//   2. the placing check of each member (its item in hand, the use press,
//      `chek1` clear -> Pressed, which first checks that the last ray hit the
//      target, and does nothing otherwise);
//   3. the hint check: the use press still set, `ChekHint` set and the
//      member's own condition -> the proximity hint routine.
// A press that consumes the item clears the press first, so it never shows
// the hint.
#pragma once

#include "interfaces/button_status.h"
#include "interfaces/hint_stages.h"
#include "interfaces/look_ray.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "platform/routines/routine.h"
#include "interfaces/proximity_hint.h"
#include "state/save_manager.h"

namespace ah {

class LookAtQuest : public Component {
public:
    static constexpr int kPickableLayer = 7;
    static constexpr int kDoorLayer = 8;

    Handle<IHintStages> hintSystem;
    Handle<AudioSource> _audio;         // the hint sound
    Handle<IPlayerHand> _player;
    Handle<Entity> _buttonEnter;        // the use button, shown while the target is in sight
    Handle<Entity> _textHint;           // the hint line
    Handle<ButtonStatus> _buttonStatus;
    int pickableLayerMask = static_cast<int>(kDefaultLayerMask);  // what the look ray can hit (32 bits)
    Handle<SaveManager> _save;          // language flags
    Handle<Entity> PlayerCamera;        // origin and direction of the look ray
    float MaxDistance = 5;              // reach of the look ray, scene units
    bool final = false;                 // the item has been put to use
    Handle<Entity> doorhit;             // run-time: what the last look ray hit, or empty
    bool chek = false;                  // the target is in sight
    bool chek1 = false;                 // placing is refused while set; only ever cleared
    bool ChekHint = false;              // in reach: a press without the item shows the hint
    bool ChekQuest = false;             // the hint line is on screen

    void update() override;

protected:
    // The look-at fields in declaration order (the members' own come around them).
    void describeLookAt(FieldVisitor& v, bool voiced = true);
    virtual const char* targetTag() const = 0;
    // Step 2: run Pressed for each item that is in hand.
    virtual void placingCheck() = 0;
    // Step 3's own condition (most members: the MailBox flag of their item is clear).
    virtual bool hintAllowed() const = 0;
    // The line of the voiced hint; null for the plain one (the authored text).
    virtual const HintLine* hintLine() const = 0;

    bool pressed() const { return _buttonStatus.get() && _buttonStatus->chekQuest; }
    bool lookingAtTarget() const;
    // The ending of every successful press: the press and the interaction
    // cleared, the use button hidden.
    void clearPress();
    void dropHeld();
    Routine OpenHint();

private:
    void look();
};

}  // namespace ah
