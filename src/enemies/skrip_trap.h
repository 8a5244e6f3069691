// A creaking floor spot: the player ("Player" by tag) stepping on it always
// hears the creak; in Normal and Hard the teacher hears it too and comes to
// look, unless she is chasing already.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class MonsterSystem;

class SkripTrap : public Component {
public:
    Handle<MonsterSystem> _monsterSystem;
    Handle<AudioSource> _audio;  // the creak

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace ah
