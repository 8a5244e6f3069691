// An occasional sound while the teacher walks, for an authored animation
// event on her walk clip: an accepted call plays one random clip 3 s later
// and then rests 30 s; calls in those 33 s, and calls while she does
// anything but walk, are ignored. A sound once scheduled plays even if she
// stops walking meanwhile.
#pragma once

#include <vector>

#include "interfaces/teacher.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class RandomSounds : public Component {
public:
    static constexpr float kDelay = 3.0f;  // seconds from the call to the sound
    static constexpr float kRest = 30.0f;  // seconds after the sound before the next call counts

    Handle<ITeacher> monsterSystem;
    std::vector<AudioClipRef> step;   // the clips, one chosen at random
    Handle<AudioSource> audioSource;
    bool running = false;             // "start": a sound is scheduled or resting

    void describe(FieldVisitor& v) override;
    void Step_Sound();
};

}  // namespace ah
