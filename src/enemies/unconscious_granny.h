// The stun spray, on the player's object. A press while armed throws a cloud
// at the teacher wherever she is: she freezes, collapses as a rag doll,
// stands up and patrols again; the refill control then re-arms the spray.
//
// The knock-out's timed steps are one tween sequence owned by this
// component: a sequence runs on while the player's object is hidden or
// inactive (hiding, a catch and respawn), so she never stays frozen.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"

namespace ah {

class MonsterSystem;
class RagdallController;

class UnconsciousGranny : public Component, public LevelCheckable {
public:
    // Offsets from the press, seconds.
    static constexpr float kFlight = 0.6f;      // the cloud reaches her; the rag doll falls
    static constexpr float kGrow = 0.3f;        // the cloud swells to full size
    static constexpr float kStandUp = 15.6f;    // the rag doll ends
    static constexpr float kWakeUp = 20.6f;     // she patrols again
    static constexpr float kRefill = 25.6f;     // the refill control shows
    static constexpr float kCloudScale = 31.0f;

    Handle<RagdallController> _ragdallController;
    Handle<AudioSource> audio;        // the spray, at the press
    Handle<AudioSource> audio1;       // the cloud reaching her
    Handle<MonsterSystem> _monsterSystem;
    Handle<Entity> _grannyTransform;  // where the cloud flies
    Handle<Entity> _sprayObj;         // the cloud's template
    Handle<Entity> g;                 // the spray control, armed
    Handle<Entity> h;                 // the spray control while a knock-out runs
    Handle<Entity> j;                 // the refill control
    bool running = false;             // "start": a knock-out is running
    bool swipeButton = false;         // the spray is armed

    void describe(FieldVisitor& v) override;
    void start() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // The spray and the refill controls: knocks her out when armed, re-arms
    // when spent, nothing while a knock-out runs.
    void Unconscious();
    void SwipeButton();

private:
    void knockOut();
    Handle<Entity> m_cloud;  // the copy in flight or lying at her
};

}  // namespace ah
