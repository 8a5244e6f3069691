// The way back from a game scene to the first one: stops every animation,
// shows the dark overlay, removes the listed objects at once and loads the
// first scene four seconds later.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/routines/routine.h"

namespace ah {

class DestroyLoadScene : public Component {
public:
    static constexpr float kDelay = 4.0f;

    Handle<Entity> dark;                   // shown over everything while leaving
    std::vector<Handle<Entity>> destroy;   // removed, in order, as the way back starts

    void NextScene();

    void describe(FieldVisitor& v) override;

private:
    Routine leave();
};

}  // namespace ah
