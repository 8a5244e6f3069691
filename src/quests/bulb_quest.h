// The locker with the light fixture: three bulbs, carried one at a time and
// screwed in by looking at the fixture and pressing use, open it and release
// key 17. Bulbs go in in any order; each lights its own socket.
//
// A press that comes with a bulb while the last look ray missed the fixture
// takes the bulb's in-hand flag and leaves its own flag (bulb1..3) set: the
// next press that reaches the fixture puts that bulb in too, wherever it lies.
#pragma once

#include <array>

#include "platform/anim/animator.h"
#include "quests/look_at_quest.h"

namespace ah {

class BulbQuest : public LookAtQuest {
public:
    static constexpr int kStage = 7, kNextStage = 8;
    static constexpr float kSlideSeconds = 1.2f;  // a socket bulb sliding into place
    static constexpr float kOpenDelay = 1.0f;     // from the third bulb to key 17 being free
    static const HintLine kLine;

    Handle<AudioSource> _audioBulb;  // each bulb put in
    Handle<AudioSource> _audioDver;  // the locker opening
    Handle<QuestItem> _questItem1, _questItem2, _questItem3;  // the loose bulbs
    Handle<Entity> _bulb1, _bulb2, _bulb3;  // the socket bulbs, shown as they go in
    Handle<Entity> _key17;                  // moved to the pickable layer when the locker opens
    Handle<BoxCollider> _collider;          // switched off then
    Handle<Animator> anim;                  // the locker: bool "Opened"
    int count = 0;                          // bulbs put in, 0..3
    bool bulb1 = false, bulb2 = false, bulb3 = false;  // bulb N goes in with the current press

    void describe(FieldVisitor& v) override;

protected:
    const char* targetTag() const override { return "Bulb"; }
    void placingCheck() override;
    bool hintAllowed() const override { return !(_questItem1.get() && _questItem1->MailBox); }
    const HintLine* hintLine() const override { return &kLine; }

private:
    void Pressed();
};

}  // namespace ah
