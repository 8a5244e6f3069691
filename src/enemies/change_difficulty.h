// Applies the mode chosen in the menu to the level, once, at Start: the
// teacher's two speeds, the lives, the darkness object, Hard mode's fog, the
// teacher's and the timer's removal in Ghost mode, and the mode's analytics
// event. Each set flag's block runs in the order Ghost, Easy, Normal, Hard, so
// with two flags set the later block wins; with none, nothing changes.
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "state/save_manager.h"

namespace ah {

class CharacterDeathSystem;
class MonsterSystem;

class ChangeDifficulty : public Component {
public:
    // Fog Hard mode sets (exponential squared).
    static constexpr float kHardFogDensity = 0.06f;

    Handle<SaveManager> _load;             // reloaded from the store in Ghost and Easy
    Handle<MonsterSystem> monsterSystem;   // the teacher
    Handle<Animator> _anim;                // playback speed 2.8 in Ghost
    Handle<CharacterDeathSystem> _characterDeathSystem;  // takes the lives
    Handle<Entity> _dark;                  // switched off in every mode but Hard
    Handle<Entity> _monster;               // the teacher's object; off in Ghost
    Handle<Entity> timer;                  // the level timer; off in Ghost
    float normalSpeed = 0;                 // authored; teacher's roaming speed, units/s
    float runSpeed = 0;                    // authored; teacher's chase speed, units/s

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void setLives(float lives);
    void setActive(const Handle<Entity>& e, bool on);
};

}  // namespace ah
