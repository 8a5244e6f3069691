// The repair and dig chain, look-at quests each waiting for one item:
//   HammerQuest   "Door"     hammer        the gym doors freed, the planks fall
//   DoskaQuest    "Doska"    board         a board across the gap, the door beyond freed
//   ShovelQuest   "Shovel"   basketball    the ball knocks a shovel part free
//   VerstakQuest  "Verstak"  shovel parts  the whole shovel on the workbench (two presses)
//   TreasureQuest "Treasure" shovel        the blue key card rises out of the ground
// Their hint check reads the MailBox flag of their item.
#pragma once

#include <vector>

#include "platform/anim/animator.h"
#include "platform/nav/nav_components.h"
#include "quests/look_at_quest.h"

namespace ah {

// A member with one required item.
class ItemLookAtQuest : public LookAtQuest {
public:
    Handle<QuestItem> _questItem;

protected:
    bool hintAllowed() const override { return !(_questItem.get() && _questItem->MailBox); }
    // Step 2 for one in-hand flag of `_questItem`; the drop inside Pressed clears it.
    void placeIf(bool QuestItem::*flag);
    virtual void Pressed() = 0;
};

class HammerQuest : public ItemLookAtQuest {
public:
    static constexpr int kStage = 5, kNextStage = 6;
    static const HintLine kLine;

    Handle<AudioSource> _audioHammer;
    Handle<Animator> _anim, _anim1;         // authored disabled; enabled when the doors are freed
    Handle<NavMeshObstacle> _nav, _nav1;    // block the doorway until then
    Handle<Entity> _hammerObject;
    Handle<Entity> _dor, _dor1;             // the two leaves, moved to the door layer
    std::vector<Handle<Rigidbody>> _doskiRb;  // the planks across the doors (at least three)
    Handle<BoxCollider> _collider;

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Door"; }
    void placingCheck() override { placeIf(&QuestItem::Molotok); }
    const HintLine* hintLine() const override { return &kLine; }
    void Pressed() override;
};

class DoskaQuest : public ItemLookAtQuest {
public:
    static constexpr int kStage = 6, kNextStage = 7;
    static const HintLine kLine;

    Handle<Animator> _anim;         // authored disabled; enabled when the board is laid
    Handle<NavMeshObstacle> _nav;   // blocks the gap until then
    Handle<Entity> _doska;          // the board item
    Handle<Entity> _newDoska;       // the board lying across the gap
    Handle<Entity> _door;           // the door beyond, moved to the door layer
    Handle<BoxCollider> _collider;

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Doska"; }
    void placingCheck() override { placeIf(&QuestItem::Doska); }
    const HintLine* hintLine() const override { return &kLine; }
    void Pressed() override;
};

// Sits on the shovel part's own object: the ball flies to it and the part
// becomes an item. No hint stage.
class ShovelQuest : public ItemLookAtQuest {
public:
    static constexpr float kFlightSeconds = 1.0f;
    static const HintLine kLine;

    Handle<Entity> _ball;

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Shovel"; }
    void placingCheck() override { placeIf(&QuestItem::UseBallItem); }
    const HintLine* hintLine() const override { return &kLine; }
    void Pressed() override;
};

// Two parts, in either order; the first only shows "Need part of a shovel"
// (the press stays set) and logs nothing.
class VerstakQuest : public ItemLookAtQuest {
public:
    static constexpr int kStage = 8, kNextStage = 9;
    static const HintLine kLine;

    Handle<QuestItem> _questItem1;      // the second part (`_questItem` is the first)
    Handle<Entity> shovel1, shovel2;    // the parts lying on the bench
    Handle<Entity> main;                // the whole shovel
    Handle<BoxCollider> _collider;
    int count = 0;                      // parts on the bench, 0..2

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Verstak"; }
    void placingCheck() override;
    const HintLine* hintLine() const override { return &kLine; }
    void Pressed() override;
};

// No hint stage and no event: the card it raises is what counts.
class TreasureQuest : public ItemLookAtQuest {
public:
    static constexpr float kRiseSeconds = 1.0f;
    static const HintLine kLine;

    Handle<AudioSource> _audioShovel;
    Handle<Entity> _shovel;
    Handle<Entity> _keyCart;   // rises to its place, then becomes an item
    Handle<BoxCollider> _boxCollider;

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Treasure"; }
    void placingCheck() override { placeIf(&QuestItem::ShovelMain); }
    const HintLine* hintLine() const override { return &kLine; }
    void Pressed() override;
};

}  // namespace ah
