// Authored calls on a volume's trigger events, for level wiring that needs no
// component of its own (arming a keypad while the player stands at it). It
// hears the events of its entity's trigger colliders, like every component.
// A volume switched off with something inside (a puzzle that is done turns
// its volume off) sends no exit of its own, so OnExit runs then: whatever
// the enter armed does not stay armed for good.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class TriggerEvents : public Component {
public:
    std::string tag = "Player";  // only colliders with this tag count; empty: any
    EventList OnEnter;           // a matching collider entered
    EventList OnExit;            // a matching collider left

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;

private:
    bool matches(const Collider& other) const;
    int m_inside = 0;  // matching colliders in the volume now
};

}  // namespace ah
