// The six cages (item_cage.h), by what opens them and what they do.
//
//   CatBowl   "Fish"        fish        puts the fish in the bowl
//   Fishing   "FishingRod"  FishingRod  takes the rod, hands the player the fish
//   SixKey    "MasterKey"   MasterKey   sound, key consumed, door animator enabled
//   BigKey    "SixKey"      SixKey      sound, key and chain consumed, door animator enabled
//   Seif      "BigKey"      BigKey      sound, key consumed, safe door animator enabled
//   Aluminum  "Aluminum"    Aluminum    the object consumed, the placed one shown
//
// CatBowl.ChekOpen and Aluminum.ChekOpen are read by the cat and the second
// pursuer.
#pragma once

#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "puzzles/item_cage.h"

namespace ah {

class CatBowl : public ItemCage {
public:
    Handle<Entity> _fish;  // put in the bowl

    void describe(FieldVisitor& v) override;

protected:
    const char* itemTag() const override { return "Fish"; }
    bool itemFlag(const QuestItem& q) const override { return q.fish; }
    void openSteps() override;
};

class Fishing : public ItemCage {
public:
    Handle<Entity> fishingRod;   // consumed
    Handle<Collider> _boxFish;   // the fish handed to the player

    void describe(FieldVisitor& v) override;

protected:
    const char* itemTag() const override { return "FishingRod"; }
    bool itemFlag(const QuestItem& q) const override { return q.FishingRod; }
    void openSteps() override;
    void afterCloseSteps() override;
};

// The key cages: a key opens a door whose animator the level leaves
// disabled (its entry state is the opening).
class KeyCage : public ItemCage {
public:
    Handle<AudioSource> _audioSource;  // the opening sound
    Handle<Entity> _masterKey;         // the consumed key
    Handle<Animator> _door;

protected:
    void describeKeyFields(FieldVisitor& v);
    void playOpeningSound() override;
    void openSteps() override;
};

class SixKey : public KeyCage {
public:
    void describe(FieldVisitor& v) override;

protected:
    const char* itemTag() const override { return "MasterKey"; }
    bool itemFlag(const QuestItem& q) const override { return q.MasterKey; }
};

class BigKey : public KeyCage {
public:
    Handle<Entity> _cep;  // the chain, taken off with the key

    void describe(FieldVisitor& v) override;

protected:
    const char* itemTag() const override { return "SixKey"; }
    bool itemFlag(const QuestItem& q) const override { return q.SixKey; }
    void openSteps() override;
};

class Seif : public KeyCage {
public:
    void describe(FieldVisitor& v) override;

protected:
    const char* itemTag() const override { return "BigKey"; }
    bool itemFlag(const QuestItem& q) const override { return q.BigKey; }
};

class Aluminum : public ItemCage {
public:
    Handle<Entity> fishingRod;  // the consumed object (the name is the level's)
    Handle<Entity> aluminium;   // the placed object, shown

    void describe(FieldVisitor& v) override;

protected:
    const char* itemTag() const override { return "Aluminum"; }
    bool itemFlag(const QuestItem& q) const override { return q.Aluminum; }
    void openSteps() override;
    void betweenCloseSteps() override;
};

}  // namespace ah
