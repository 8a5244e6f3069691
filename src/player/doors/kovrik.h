// The rug before the main door: looked at and used, it lifts; when the item
// placement put the first key under it (mailBox), the key becomes pickable.
//
// Update, every frame:
//   1. the look ray (PlayerCamera, MaxDistance, pickableLayerMask) into doorhit;
//   2. the rug (tag "Kovrik") hit: chek set, _buttonEnter shown; anything else
//      hit: chek cleared, _buttonEnter hidden, the shared interaction flag
//      cleared; nothing hit: chek cleared, _buttonEnter hidden;
//   3. use press and chek: the rug lifts (Lift). No sound.
// With mailBox set it works once (it disables itself); without, it stays on
// and sets "Opened" again on every use press while looked at.
#pragma once

#include "interfaces/button_status.h"
#include "interfaces/key_hiding_place.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"

namespace ah {

class Kovrik : public Component, public IKeyHidingPlace {
public:
    Handle<Collider> _keyColl;      // the hidden key's collider
    Handle<Collider> _questColl;    // the rug's collider
    Handle<Entity> _buttonEnter;    // the use button
    Handle<Entity> key;             // the hidden key
    Handle<ButtonStatus> _buttonStatus;
    int pickableLayerMask = 1;      // layers the look ray can hit (32 bits)
    Handle<Entity> PlayerCamera;
    float MaxDistance = 5;          // scene units
    Handle<Entity> doorhit;         // run-time: what this frame's ray hit
    bool chek = false;              // the rug is looked at

    void describe(FieldVisitor& v) override;
    void update() override;

private:
    void Lift(Entity& rug);
};

}  // namespace ah
