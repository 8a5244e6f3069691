// Single step sounds for authored animation events (the teacher's walk and
// run clips call them at each footfall). They play over whatever the source
// plays, so a 3D source on the walker makes her heard nearer louder.
#pragma once

#include <vector>

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Step : public Component {
public:
    std::vector<AudioClipRef> step;   // [0] the first foot, [1] the second
    Handle<AudioSource> audioSource;  // found on this object when it starts

    void describe(FieldVisitor& v) override;
    void start() override;

    void Step_Sound1();
    void Step_Sound2();

private:
    void play(size_t i);
};

}  // namespace ah
