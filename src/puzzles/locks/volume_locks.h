// The volume locks: armed through a trigger volume exactly like the cages.
//
// The volume's handlers and the per-frame check are item_volume.h's; the
// hint is the voiced proximity hint.
// OpenCage does nothing once open or while the item is not in the volume
// (chek); each member's open steps follow (volume_locks.cpp). A press made
// with the item outside stays armed while the hint shows: the item entering
// within those 2 s opens the lock without a second press.
//
// Three members remove their hint text when they open; a hint routine still
// waiting on it leaves the removed text alone (the routine holds a handle).
#pragma once

#include "puzzles/item_volume.h"
#include "interfaces/button_status.h"
#include "interfaces/hint_stages.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "interfaces/quest_step.h"
#include "interfaces/solved_puzzle.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/routines/routine.h"
#include "interfaces/proximity_hint.h"
#include "state/save_manager.h"

namespace ah {

class VolumeLock : public ItemVolume {
public:
    Handle<IHintStages> hintSystem;
    Handle<SaveManager> _save;  // the language flags

    Routine OpenHint() override;

protected:
    virtual const Handle<AudioSource>& hintSound() const = 0;
    virtual const HintLine& hintLine() const = 0;
    // The cage fields and the hint's, then the member's own.
    void describeLock(FieldVisitor& v);
    // The hint text hidden and removed.
    void removeHintText();
};

// The key-card door (Corridor 2 into the gym). The card stays in the hand;
// with stage 3 already set, it clears stage 1 and leaves stage 2 unset.
class OpenKeyCardDoor : public VolumeLock, public IQuestStep {
public:
    Handle<AudioSource> _play;         // the hint sound
    Handle<Entity> _newHint;           // removed when the door opens
    Handle<NavMeshObstacle> _nav;      // on the hinge: carves at the open leaf from then on
    Handle<AudioSource> _sound;
    Handle<Entity> _doorObject;        // the leaf, moved to the door layer
    Handle<Entity> _lock;              // the card reader's red light
    Handle<Animator> _door;            // authored disabled

    void describe(FieldVisitor& v) override;
    void update() override;
    void OpenCage() override;

protected:
    const char* itemTag() const override { return "KeyCard"; }
    bool itemFlag(const QuestItem& q) const override { return q.KeyCard; }
    const Handle<AudioSource>& hintSound() const override { return _play; }
    const HintLine& hintLine() const override;
};

// The basketball cage in the gym, opened by the blue key: the ball inside
// becomes pickable.
class OpeningFrozenObject : public VolumeLock {
public:
    Handle<AudioSource> _audio;     // the hint sound
    Handle<AudioSource> clip;       // the opening sound
    Handle<Entity> _keyObject;      // the blue key, consumed
    Handle<Collider> _itemBox;      // enabled when the cage opens
    Handle<Entity> _cage;           // the cage's front, removed
    Handle<Entity> _ball;           // the ball, moved to the pickable layer

    void describe(FieldVisitor& v) override;
    void OpenCage() override;

protected:
    const char* itemTag() const override { return "BlueKey"; }
    bool itemFlag(const QuestItem& q) const override { return q.UseKeyItem; }
    const Handle<AudioSource>& hintSound() const override { return _audio; }
    const HintLine& hintLine() const override;
};

// Key 17's locker: the key opens it (and stays in the hand); what lies
// inside becomes pickable.
class OpeningPliers : public VolumeLock, public IQuestStep {
public:
    Handle<AudioSource> _play;      // the hint sound
    Handle<Animator> _door;         // the locker door's, authored disabled
    Handle<AudioSource> _clip;
    Handle<Entity> _itemObject;     // moved to the pickable layer

    void describe(FieldVisitor& v) override;
    void update() override;
    void OpenCage() override;

protected:
    const char* itemTag() const override { return "Key17"; }
    bool itemFlag(const QuestItem& q) const override { return q.Key17; }
    const Handle<AudioSource>& hintSound() const override { return _play; }
    const HintLine& hintLine() const override;
};

// The screwdriver's lock: the basketball in the hoop's basket frees the
// screwdriver. The player alone arms it (the ball need not be inside the
// volume): the ball in hand and the press open it; the ball flies to the
// basket over 1 s and, its tag cleared, can no longer be taken. It stays
// enabled; `final` and ChekQuest keep its hint away after.
class TakeScrewdriver : public VolumeLock, public IQuestStep {
public:
    static constexpr float kBallFlight = 1.0f;  // seconds

    Handle<AudioSource> _audio;     // the hint sound
    Handle<Entity> _ball;           // flies to the item box
    Handle<Collider> _itemBox;      // the basket; enabled when it opens
    Handle<Entity> _plasticklow;    // the screwdriver, moved to the pickable layer

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void update() override;
    void OpenCage() override { TakeScrew(); }
    void TakeScrew();

protected:
    const char* itemTag() const override { return "Ball"; }
    bool itemFlag(const QuestItem& q) const override { return q.UseBallItem; }
    const Handle<AudioSource>& hintSound() const override { return _audio; }
    const HintLine& hintLine() const override;
};

// The yellow key's side cage: while the key's UseKeyItem flag is set, a use
// press anywhere opens it; it neither checks that the key is in its volume
// nor takes it, nor clears the press. No hint.
class OpenBallCage : public Component, public ISolvedPuzzle {
public:
    Handle<QuestItem> _questItem;
    Handle<ButtonStatus> _buttonStatus;
    Handle<Entity> _buttonEnter;
    Handle<BoxCollider> _questBox;
    Handle<Collider> _itemBox;   // enabled when it opens
    Handle<Entity> _cage;        // removed when it opens

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;
    void OpenCage();
};

}  // namespace ah
