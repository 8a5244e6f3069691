// The look-at doors: they arm while the player looks at their target from
// close by (the look ray from PlayerCamera, MaxDistance, pickableLayerMask,
// kept in `doorhit` each frame), and open on the use press with their item
// in hand; without it the press shows their voiced hint for 2 s.
//
//                nothing hit                 target hit                       another object hit
//   OpenKey      chek off, button hidden     chek on, button shown            chek off, hidden, interaction press cleared
//   OpenMainDoor ChekHint, chek off, hidden  chek, ChekHint on, shown,        nothing
//                                            interaction press set
//   OpenLibrary  as OpenMainDoor             as OpenMainDoor                  nothing
//   OpenMine     ChekHint off, hidden        ChekHint on, shown,              ChekHint off, hidden, interaction press cleared
//                                            interaction press set
//
// Each open action first checks that this frame's ray hit its target (else
// it does nothing and the press stays set), then opens, clears its hint stage
// and sets the next, and disables the component for good. OpenMine's `chek`
// is its companion volume's (CheckMine): the player stands at the cover.
//
// The hint conditions are the game's own: the library's tests the MailBox
// flag, not the door handle's, so holding the handle does not keep its hint
// away; the cover's shows no hint once the screwdriver is in hand.
#pragma once

#include "interfaces/button_status.h"
#include "interfaces/dialogue_hints.h"
#include "interfaces/hint_stages.h"
#include "interfaces/key_hiding_place.h"
#include "interfaces/look_ray.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "interfaces/quest_step.h"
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

// The look ray's fields, shared by the four.
class LookAtDoor : public Component {
public:
    Handle<Entity> PlayerCamera;
    float MaxDistance = 5;           // scene units
    int pickableLayerMask = 1;       // layers the look ray can hit (32 bits)
    Handle<Entity> doorhit;          // run-time: what this frame's ray hit
    Handle<Entity> _buttonEnter;     // this door's use prompt
    Handle<ButtonStatus> _buttonStatus;
    bool chek = false;

protected:
    using Look = LookSeen;
    // Casts the ray into doorhit; `tag` is the target's.
    Look look(const char* tag);
    // doorhit is this frame's hit of an object tagged `tag`.
    bool hitTarget(const char* tag) const;
    void describeLook(FieldVisitor& v);
    void showButton(bool on);
};

// The mailbox: no item needed; with the first key in it (mailBox, set by the
// item placement) opening it makes the key pickable.
class OpenKey : public LookAtDoor, public IKeyHidingPlace {
public:
    Handle<Collider> _keyColl;     // the first key's collider
    Handle<Entity> key;            // the first key
    Handle<Collider> _questColl;   // the mailbox's
    Handle<AudioSource> _clip;
    Handle<Animator> anim;         // run-time: the mailbox's animator

    void describe(FieldVisitor& v) override;
    void update() override;
    void Pressed();
};

// The voiced hint's fields of the three doors that have one.
class HintedLookAtDoor : public LookAtDoor {
public:
    Handle<IHintStages> hintSystem;
    Handle<QuestItem> _questItem;
    Handle<Entity> _textHint;
    Handle<SaveManager> _save;
    bool ChekHint = false;   // the target is in sight
    bool ChekQuest = false;  // the hint is showing

protected:
    Routine voicedHint(const Handle<AudioSource>& sound, const HintLine& line);
    void describeHint(FieldVisitor& v);
};

// The main door: the yellow key (its MailBox flag) unlocks it; the lock goes,
// both leaves become doors of the door handler.
class OpenMainDoor : public HintedLookAtDoor {
public:
    Handle<AudioSource> _play;     // the hint sound
    Handle<IPlayerHand> _player;
    Handle<IDialogueHints> _newHintSysteam;
    Handle<Entity> _keyObject;     // the yellow key, consumed
    Handle<Collider> _questColl;
    Handle<AudioSource> _clip;
    Handle<Entity> _lock;          // deactivated: its obstacle frees the teacher's way
    Handle<Entity> _dor, _dor1;    // the two leaves, moved to the door layer

    void describe(FieldVisitor& v) override;
    void update() override;
    void Pressed();
    Routine OpenHint();
};

// The library door: the door handle (Apen) opens it; its `final` unlocks the
// principal's pictures.
class OpenLibrary : public HintedLookAtDoor, public IQuestStep {
public:
    Handle<AudioSource> _audio;    // the hint sound
    Handle<IPlayerHand> _player;
    Handle<Animator> _anim;        // the door's, authored disabled: enabled, it opens
    Handle<NavMeshObstacle> _nav;  // the door's obstacle, switched off
    Handle<Entity> _keyObject;     // the door handle, consumed
    Handle<Entity> _lock;          // the handle as it appears on the door
    Handle<Entity> _dor;           // the leaf, moved to the door layer

    void describe(FieldVisitor& v) override;
    void update() override;
    void Pressed();
    Routine OpenHint();
};

// The ventilation cover: the screwdriver unscrews it while the player
// stands at it (chek, from CheckMine). The screwdriver stays in the hand.
class OpenMine : public HintedLookAtDoor {
public:
    Handle<AudioSource> _play;     // the hint sound
    Handle<Collider> _collider;    // the cover's
    Handle<Animator> anim;         // the cover's
    Handle<AudioSource> _clip;

    void describe(FieldVisitor& v) override;
    void update() override;
    void Pressed();
    Routine OpenHint();
};

// The cover's companion volume: `mine.chek` set while the player (tag
// "Player") stays inside, cleared when the player leaves.
class CheckMine : public Component {
public:
    Handle<OpenMine> mine;

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace ah
