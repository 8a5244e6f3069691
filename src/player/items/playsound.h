// Plays the sound on its own object; a target for authored calls.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Playsound : public Component {
public:
    // Plays the first AudioSource on this object; none: a log line.
    void Clicky();
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
