// The door handler: one component serves every plain door of the level.
//
// Update, every frame:
//   1. a ray from PlayerCamera along its forward, MaxDistance, against
//      pickableLayerMask (the door layer), kept in `doorhit`;
//   2. a hit: _buttonEnter shown, chek set, and with the shared interaction
//      flag (ButtonStatus.buttonStatus) set, the door action;
//   3. no hit: chek cleared, _buttonEnter hidden and the interaction flag
//      cleared, so a press made while looking at nothing never opens a door
//      later.
// The door action, by the hit object's tag ("Door", "DoorMetal", "DoorWood"):
// its kind's sound; in Hard mode the teacher hears a noise here (this
// component's object); a metal door's collider is switched off so it is
// worked once only; the "Opened" bool of the animator on the hit object or
// its nearest ancestor is toggled; the interaction flag is cleared. An object
// on the mask with any other tag does nothing and the press stays pending.
#pragma once

#include "interfaces/teacher.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"

namespace ah {

class OpenDoorSystem : public Component {
public:
    Handle<ITeacher> _monsterSystem;  // hears the doors worked in Hard mode
    Handle<AudioSource> _clip;        // plain door
    Handle<AudioSource> _clipMetal;
    Handle<AudioSource> _clipWood;
    Handle<Entity> _buttonEnter;      // the interaction button
    int pickableLayerMask = 1 << 8;   // layer mask of openable doors (32 bits)
    Handle<Entity> PlayerCamera;
    float MaxDistance = 5;            // scene units
    Handle<Animator> anim;            // run-time: the animator of the last door worked
    Handle<Entity> doorhit;           // run-time: what this frame's ray hit
    bool chek = false;                // something on the mask is looked at

    void describe(FieldVisitor& v) override;
    void update() override;

private:
    void doorAction(Entity& door, Collider& collider);
};

}  // namespace ah
