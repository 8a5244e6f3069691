// The player's hand: finds the item in sight with a ray from the camera,
// highlights and names it, takes it into the hand on the pick-up press,
// drops it on the drop press or when a puzzle consumes it.
//
// Update, every frame, in this order:
//   1. drop press set (ButtonStatus.buttonItemStatus): clear pickUp, Drop().
//   2. ray from PlayerCamera along its forward, MaxDistance, against
//      pickableLayer: any hit suspends the rest of the frame (a pending
//      pick-up press waits too).
//   3. the same ray against pickableLayerMask, kept in `hit`.
//   4. on a hit whose tag is in the item-name table: count = its hand slot,
//      Stay(collider), and for named rows the name in the set language on
//      _textItem (shown). Name-less rows leave the text as it was; unknown
//      tags change nothing.
//   5. no hit: chek cleared, pick-up button, name and aim marker hidden,
//      glow of `coll`'s item off. Only the item looked at last is switched
//      off: turning straight from one item to another leaves the first
//      glowing (kept as the game has always behaved).
//   6. pick-up press (ButtonStatus.chekItem) and chek: name hidden,
//      PickUp(), Use(), and pickUp set when an item was taken.
//
// Every Drop is a noise: the teacher is sent to the player's position in
// state "walk", with the drop sounds or, while `bulb` is set, silently.
// Callers outside the player clear pickUp before calling Drop.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "interfaces/button_status.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "interfaces/teacher.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {


// One row of the item-name table: the tag the ray's hit is compared with,
// the hand slot, and the name per language (all empty for name-less rows).
struct ItemNameRow {
    const char* tag;
    int slot;
    // English, Chinese, Spanish, French, Portuguese, Russian, German, Hindi.
    std::array<const char*, 8> names;
    bool named() const { return names[0] != nullptr; }
};
// In the order the rows are compared.
const std::vector<ItemNameRow>& itemNameTable();

// The last item ray's result, held by handles so that it never dangles.
struct ItemRayHit {
    Handle<Entity> entity;
    Handle<Collider> collider;
    Vec3 point;
    float distance = 0;
};

class Player : public Component, public IPlayerHand, public LevelCheckable {
public:
    static constexpr int kHandSlots = 22;  // hand slots 0..21 of the item-name table

    // Flag holders whose in-hand flags a drop clears.
    Handle<QuestItem> _screwDriver, _ball, pillers, _key, _mainDoor, _notepad, _keyCard, _molotok, _doska,
        _lampochka1, _lampochka2, _lampochka3, _shovel1, _shovel2, _shovelMain, _blueCart;
    Handle<AudioSource> dropAudio;   // second drop sound, 0.5 s after the first
    Handle<AudioSource> dropAudio1;  // first drop sound, at once
    int pickableLayerMask = 1 << 7;  // layer mask of pickable items (32 bits)
    int pickableLayer = 0;           // layer mask that, hit first, suspends item handling
    Handle<Entity> pickUpUI;         // the pick-up button
    Handle<UiText> _textItem;        // name of the item looked at
    Handle<ButtonStatus> _buttonStatus;
    std::vector<Handle<Entity>> pickUpParent;  // hand anchors by hand slot (0..21)
    Handle<Entity> inDropItem;       // the drop button
    Handle<Entity> CircleUi;         // aim marker, shown while an item is looked at
    Handle<SaveManager> _save;       // language flags
    int count = 0;                   // hand slot of the item looked at or held
    Handle<ITeacher> _monsterSystem;  // hears every drop
    bool chek = false;    // an item is looked at this frame
    Handle<Entity> obhh;  // run-time: the item looked at or held
    ItemRayHit hit;       // run-time: the last item ray's result
    float MaxDistance = 8;  // reach of the item ray, scene units
    Handle<Entity> PlayerCamera;  // origin and direction of the rays
    Handle<Collider> coll;  // run-time: the collider of the item last looked at

    // Marks `col`'s item as looked at (glow, pick-up button, aim marker);
    // nothing while an item is held.
    void Stay(Collider& col) override;
    // Takes the looked-at item (obhh) into the hand at pickUpParent[count];
    // nothing when an item is held or obhh is not pickable.
    void PickUp() override;
    // Uses the held item once with this player's object as the actor.
    void Use() override;
    // Drops the held item (see the header comment); nothing with an empty hand.
    void Drop() override;
    // A diagnostic line only.
    void AddHealth(int healthBoost);

    // Whether an item is in the hand now (a destroyed one is not).
    bool holding() const;

    void describe(FieldVisitor& v) override;
    void update() override;
    // Reports a hand-anchor list shorter than the hand slots.
    void checkLevel(std::vector<std::string>& faults) const override;

private:
    void showName(const ItemNameRow& row);
    void setGlow(Entity* item, bool on);
    void ignoreCarried(Entity& item, bool ignore);
    void releaseHand();
    void sendTeacher();

    std::vector<Handle<Collider>> m_ignored;  // the carried item's colliders
    Handle<CharacterController> m_controller;
};

}  // namespace ah
