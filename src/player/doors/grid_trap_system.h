// A trap volume that drops a grate behind the player: the player (the object
// named "player") entering it, or a call to CaughtInGridTrap, plays `clip`,
// switches the volume off (the trap fires once), swaps the open grate for the
// closed one and hides the on-screen controls for exactly 1 s.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"

namespace ah {

class GridTrapSystem : public Component {
public:
    static constexpr float kControlsBackAfter = 1.0f;  // seconds

    Handle<Collider> _box;     // its trigger volume
    Handle<Entity> _mainUi;    // the on-screen controls
    Handle<Entity> _grid;      // the open grate
    Handle<Entity> _newGrid;   // the closed grate
    Handle<AudioSource> clip;

    void CaughtInGridTrap();

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace ah
