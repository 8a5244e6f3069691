// Plays an authored sound; meant as a target of an item's OnUse calls.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class PlaySoundOnUse : public Component {
public:
    Handle<AudioSource> clip;

    void PlayClip();
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
