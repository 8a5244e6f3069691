// The ambient zone: a trigger volume around the teacher's hunting ground.
// The player ("player" by object name) entering it becomes noticeable and the
// inside ambience fades in; leaving it makes the player unnoticeable, fades
// the growl and the ambience out, and a chasing teacher runs to where the
// player left and gives up there.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/routines/routine.h"

namespace ah {

class AudioSource;
class MonsterSystem;
class PlayerSystem;

class SwitchMaInAudio : public Component {
public:
    static constexpr float kFadeStep = 0.1f;     // volume per step
    static constexpr float kFadeTop = 0.7f;      // the audible level
    static constexpr float kFadeSeconds = 0.15f; // per step; 7 down and 7 up make 2.1 s

    Handle<PlayerSystem> playerSystem;
    Handle<MonsterSystem> monsterSystem;
    Handle<AudioSource> AmbientInside;  // faded out on entering, in on leaving
    Handle<AudioSource> AmbientSide;    // faded in on entering, out on leaving
    bool exit = false;                  // the player has left the zone
    Handle<Entity> eyes;                // authored, no behaviour

    void describe(FieldVisitor& v) override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    // Plays `up` from its start, steps `down` to just below 0, then `up` to
    // 0.7. A fade never stops another: two overlapping ones both write.
    Routine fade(Handle<AudioSource> down, Handle<AudioSource> up);
};

}  // namespace ah
