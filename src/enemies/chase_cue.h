// The chase cue: a loop (the heartbeat) that swells while the teacher hunts
// and ebbs away once she gives up, quickening as it swells. It tells the
// player "she is after you" when she is out of sight, and "she has lost you"
// when the chase ends.
#pragma once

#include "interfaces/teacher.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class ChaseCue : public Component {
public:
    Handle<ITeacher> teacher;  // whose "chase" state drives the cue
    Handle<AudioSource> cue;   // a looping, non-spatial source
    float maxVolume = 0.85f;   // volume at full swell, 0..1
    float riseTime = 1.2f;     // seconds from silence to full swell
    float fallTime = 5.0f;     // seconds from full swell to silence
    float calmPitch = 1.0f;    // playback speed as the cue starts
    float chasePitch = 1.7f;   // playback speed at full swell (the heart races)
    float level = 0;           // run-time: 0 silent .. 1 full swell

    void describe(FieldVisitor& v) override;
    void update() override;
};

}  // namespace ah
