// The player's footstep surface: entering a floor volume tagged "Wood",
// "Dirt" or "Cement" swaps the footstep loop's clip and clears
// Movement.testFoot, so the loop restarts with the new clip in the next frame
// while the player walks.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Movement;

class FootStep : public Component {
public:
    Handle<Movement> _firstPersonController;
    Handle<AudioSource> MainAudio;  // the loop Movement plays as _footAudio
    AudioClipRef MyClipCement;
    AudioClipRef MyClipDirt;
    AudioClipRef MyClipWood;

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace ah
